import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The application's only window: frameless, with its own title bar, the header row,
// the main view and the window-wide popups. It also declares the shared style objects
// `theme` and `fonts` and the name `rootWindow`, which every other document reads.
Window {
    id: rootItem

    property Window rootWindow: rootItem

    flags: Qt.FramelessWindowHint | Qt.Window
    width: 1410
    height: 800
    minimumWidth: 1160
    minimumHeight: 700
    visible: true
    title: appName

    QtObject {
        id: theme

        readonly property color buttonFilledColor: "#2979ff"
        readonly property color buttonOutlinedColor: "#fff"
        readonly property color toolTipColorSuccess: "#43a047"
        readonly property color toolTipColorInfo: "#323232"
        readonly property color paneTitleBarTextColor: "#666"
        readonly property color dividerBoldColor: "#dcdcdc"
        readonly property color dividerLightColor: "#e6e6e6"
        readonly property color contentPaneBgColor: "#f5f5f5"
        readonly property color dialogButtonPrimaryBaseColor: "#fff"
        readonly property color dialogButtonPrimaryHoverColor: "#f5f5f5"
        readonly property color dialogButtonPrimaryPressedColor: "#e0e0e0"
        readonly property color dialogButtonSecondaryBaseColor: "#e0e0e0"
        readonly property color dialogButtonSecondaryHoverColor: "#eee"
        readonly property color dialogButtonSecondaryPressedColor: "#e0e0e0"
        readonly property color progressBarBgColor: "#b4d9b5"
        readonly property color progressBarFillColor: "#43a047"
        readonly property int windowTitleBarHeight: 34
        readonly property int windowBorderWidth: 2
        readonly property int mainTitleBarHeight: 54
        readonly property int paneTitleBarHeight: 52
        readonly property int defaultButtonRadius: 5
        readonly property int progressBarHeight: 10
        readonly property int progressBarRadius: 5
    }

    // Weights on Qt's 0..99 scale (normal 50, Font.Medium 57); sizes in pixels.
    QtObject {
        id: fonts

        readonly property string family: "Roboto"
        readonly property font windowTitle: Qt.font({ family: family, weight: Font.Medium, pixelSize: 16 })
        readonly property font buttonText: Qt.font({ family: family, weight: Font.Normal, pixelSize: 14 })
        readonly property font header: Qt.font({ family: family, weight: Font.Medium, pixelSize: 20 })
        readonly property font subtitleXL: Qt.font({ family: family, weight: Font.Medium, pixelSize: 20 })
        readonly property font paneTitle: Qt.font({ family: family, weight: Font.Medium, pixelSize: 18 })
        readonly property font fileList: Qt.font({ family: family, weight: 40, pixelSize: 16 })
        readonly property font dialogPopup: Qt.font({ family: family, weight: Font.Medium, pixelSize: 16 })
        readonly property font addressRowText: Qt.font({ family: family, weight: 40, pixelSize: 14 })
        readonly property font toolTip: Qt.font({ family: family, weight: Font.Normal, pixelSize: 12 })
        readonly property font xmlText: Qt.font({ family: "Roboto Mono", weight: Font.Normal, pixelSize: 16 })
    }

    Component.onCompleted: {
        x = Screen.width / 2 - width / 2
        y = Screen.height / 2 - height / 2
    }
}
