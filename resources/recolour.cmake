# Copies one icon of the icon package under its resource name, optionally giving the
# drawing a fill colour (the package's drawings are black and take the colour of the
# <svg> element).
#   cmake -DIN=<source.svg> -DOUT=<target.svg> [-DFILL=<rrggbb>] -P recolour.cmake
file(READ "${IN}" _svg)
if(FILL)
    string(REPLACE "<svg " "<svg fill=\"#${FILL}\" " _svg "${_svg}")
endif()
file(WRITE "${OUT}" "${_svg}")
