# Qt's own dialogs in the desktop's language, through the real start-up in a child
# process with a Russian or other environment.
kx_add_qtest(tst_qttranslations SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_qttranslations.cpp
    LIBS kx_app kx_resources Qt5::Quick Qt5::Widgets
    TIMEOUT 120)
