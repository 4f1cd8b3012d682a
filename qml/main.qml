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
    objectName: "rootWindow"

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

    function showCloseConfirmation() {
        Qt.exit(0)
    }

    function showInfoPopup() {
        appInfoPopup.open()
    }

    function toggleMaximized() {
        if (rootItem.visibility === Window.Maximized)
            rootItem.showNormal()
        else
            rootItem.showMaximized()
    }

    function showError(msg) {
        infoPopup.showPlainError(msg)
    }

    function showInfo(msg) {
        infoPopup.showPlainInfo(msg)
    }

    // "Проверить" in the header and the main view's `validate` start a check alike.
    function startValidation() {
        xmlComponent.reset()
        validationErrorModel.reset()
        xmlComponent.runValidation(xmlFileChooserModel.getFiles())
        progressPopup.open()
    }

    // Cursor over the frame: the first matching row of the corner, side, then
    // top and bottom bands wins.
    function edgeCursor(px, py) {
        var b = theme.windowBorderWidth
        var w = rootItem.width
        var h = rootItem.height
        if (px < b && py < b)
            return Qt.SizeFDiagCursor
        if (px >= w - b && py >= h - b)
            return Qt.SizeFDiagCursor
        if (px >= w - b && py < b)
            return Qt.SizeBDiagCursor
        if (px < b && py >= h - b)
            return Qt.SizeBDiagCursor
        if (px < b || px >= w - b)
            return Qt.SizeHorCursor
        if (py < b || py >= h - b)
            return Qt.SizeVerCursor
        return Qt.ArrowCursor
    }

    // Edges that a drag starting at (px, py) resizes; 0 when none.
    function resizeEdges(px, py) {
        var threshold = 17
        var edges = 0
        if (px < threshold)
            edges |= Qt.LeftEdge
        else if (px > rootItem.width - threshold)
            edges |= Qt.RightEdge
        if (py < threshold)
            edges |= Qt.TopEdge
        else if (py > rootItem.height - threshold)
            edges |= Qt.BottomEdge
        return edges
    }

    // Moving and resizing by hand, for window systems that do not take the
    // operation over (startSystemMove/startSystemResize return false there).
    QtObject {
        id: manualDrag

        property bool active: false
        property int edges: 0          // 0: move
        property point startPointer    // on the screen
        property rect startGeometry

        // Measured from the press, so the way to the drag threshold is not lost.
        function begin(handler, dragEdges) {
            var p = handler.centroid.scenePressPosition
            edges = dragEdges
            startPointer = Qt.point(rootItem.x + p.x, rootItem.y + p.y)
            startGeometry = Qt.rect(rootItem.x, rootItem.y, rootItem.width, rootItem.height)
            active = true
        }

        function follow(handler) {
            if (!active)
                return
            var p = handler.centroid.scenePosition
            var dx = rootItem.x + p.x - startPointer.x
            var dy = rootItem.y + p.y - startPointer.y
            var g = startGeometry
            if (edges === 0) {
                rootItem.x = g.x + dx
                rootItem.y = g.y + dy
                return
            }
            if (edges & Qt.LeftEdge) {
                var w = Math.max(rootItem.minimumWidth, g.width - dx)
                rootItem.x = g.x + g.width - w
                rootItem.width = w
            } else if (edges & Qt.RightEdge) {
                rootItem.width = Math.max(rootItem.minimumWidth, g.width + dx)
            }
            if (edges & Qt.TopEdge) {
                var h = Math.max(rootItem.minimumHeight, g.height - dy)
                rootItem.y = g.y + g.height - h
                rootItem.height = h
            } else if (edges & Qt.BottomEdge) {
                rootItem.height = Math.max(rootItem.minimumHeight, g.height + dy)
            }
        }

        function end() {
            active = false
        }
    }

    Rectangle {
        id: windowBackground
        anchors.fill: parent
        color: "#212121"

        DragHandler {
            id: resizeHandler
            target: null
            grabPermissions: PointerHandler.TakeOverForbidden
            onActiveChanged: {
                if (!active) {
                    manualDrag.end()
                    return
                }
                var edges = rootItem.resizeEdges(centroid.position.x, centroid.position.y)
                if (edges === 0)
                    return
                if (!rootItem.startSystemResize(edges))
                    manualDrag.begin(resizeHandler, edges)
            }
            onCentroidChanged: manualDrag.follow(resizeHandler)
        }
    }

    MouseArea {
        id: resizeCursorArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        cursorShape: rootItem.edgeCursor(mouseX, mouseY)
    }

    Item {
        id: titleBar
        objectName: "titleBar"
        width: parent.width
        height: theme.windowTitleBarHeight

        // Behind the bar's other items and clear of its outer 3 px, which are left
        // to the resizing.
        Rectangle {
            id: moveArea
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.leftMargin: 3
            anchors.rightMargin: 3
            color: "transparent"

            DragHandler {
                id: moveHandler
                target: null
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                cursorShape: Qt.ClosedHandCursor
                onActiveChanged: {
                    if (!active) {
                        manualDrag.end()
                        return
                    }
                    if (!rootItem.startSystemMove())
                        manualDrag.begin(moveHandler, 0)
                }
                onCentroidChanged: manualDrag.follow(moveHandler)
            }
        }

        TapHandler {
            gesturePolicy: TapHandler.DragThreshold
            onTapped: {
                if (tapCount === 2)
                    rootItem.toggleMaximized()
            }
        }

        Image {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            height: 20
            sourceSize.height: 20
            fillMode: Image.PreserveAspectFit
            source: "icons/logo_KX.svg"
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            height: parent.height

            WindowControlButton {
                objectName: "minimizeButton"
                size: titleBar.height
                iconSource: "icons/minimize.svg"
                onClicked: rootItem.showMinimized()
            }

            WindowControlButton {
                objectName: "maximizeButton"
                size: titleBar.height
                iconSource: rootItem.visibility === Window.Maximized ? "icons/unmaximize.svg"
                                                                     : "icons/maximize.svg"
                onClicked: rootItem.toggleMaximized()
            }

            WindowControlButton {
                objectName: "closeButton"
                size: titleBar.height
                iconSource: "icons/close.svg"
                onClicked: rootItem.showCloseConfirmation()
            }
        }
    }

    Item {
        id: contentArea
        anchors.fill: parent
        anchors.topMargin: theme.windowTitleBarHeight
        anchors.leftMargin: theme.windowBorderWidth
        anchors.rightMargin: theme.windowBorderWidth
        anchors.bottomMargin: theme.windowBorderWidth

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Rectangle {
                id: header
                objectName: "header"
                Layout.fillWidth: true
                Layout.preferredHeight: theme.mainTitleBarHeight
                color: "white"

                RowLayout {
                    id: headerRow
                    anchors.fill: parent

                    Text {
                        objectName: "headline"
                        Layout.leftMargin: 20
                        Layout.fillHeight: true
                        // Shrinks, and elides, only when the buttons need the room.
                        Layout.preferredWidth: implicitWidth
                        Layout.minimumWidth: 0
                        text: "Цифровой сервис проверки соответствия документов требованиям ГОСТ Р 2.621"
                        font: fonts.subtitleXL
                        color: "#212121"
                        elide: Text.ElideMiddle
                        verticalAlignment: Text.AlignVCenter
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    FilledButton {
                        objectName: "validateButton"
                        Layout.preferredHeight: 30
                        text: "Проверить"
                        iconSource: "icons/check_mark.svg"
                        buttonLRPadding: 16
                        visible: xmlFileChooserModel.filesSelected
                        onClicked: rootItem.startValidation()
                    }

                    OutlinedButton {
                        objectName: "saveReportButton"
                        Layout.preferredHeight: 30
                        text: "Сохранить отчёт"
                        iconSource: "icons/floppy.svg"
                        visible: xmlComponent.hasResults
                        onClicked: xmlComponent.saveReportToExcel(xmlFileChooserModel.currentDirectory)
                    }

                    Button {
                        id: aboutButton
                        objectName: "aboutButton"
                        Layout.preferredWidth: 35
                        Layout.preferredHeight: 35
                        Layout.alignment: Qt.AlignVCenter
                        Layout.leftMargin: 10
                        Layout.rightMargin: 15
                        flat: true
                        display: AbstractButton.IconOnly
                        icon.source: "icons/info.svg"
                        icon.color: "transparent"
                        onClicked: rootItem.showInfoPopup()
                    }
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 2
                    color: theme.dividerBoldColor
                }
            }

            MainView {
                id: mainView
                Layout.fillWidth: true
                Layout.fillHeight: true
                onValidate: rootItem.startValidation()
            }
        }
    }

    AppInfoPopup {
        id: appInfoPopup
        objectName: "appInfoPopup"
        x: aboutButton.x + aboutButton.width - width
        y: aboutButton.y + aboutButton.height + 40
        onRequestUserManual: utils.openUserManual()
    }

    ProgressPopup {
        id: progressPopup
        objectName: "progressPopup"
        text: "Идет проверка на соответствие\nстандартизированным схемам"
        value: xmlComponent.validationProgress
        onCancel: {
            xmlComponent.cancelValidation()
            progressPopup.close()
        }
    }

    SingleActionPopup {
        id: infoPopup
        objectName: "infoPopup"
    }

    Connections {
        target: xmlComponent
        function onValidationComplete(results) {
            progressPopup.close()
            if (results.length === 0)
                rootItem.showError("Неизвестная ошибка валидации")
        }
        function onError(text) {
            rootItem.showError(text)
        }
        function onInfo(text) {
            rootItem.showInfo(text)
        }
    }

    Connections {
        target: xsdDirFileChooserModel
        function onError(msg) {
            rootItem.showError(msg)
        }
    }

    Connections {
        target: xmlFileChooserModel
        function onError(msg) {
            rootItem.showError(msg)
        }
    }

    Connections {
        target: utils
        function onError(msg) {
            rootItem.showError(msg)
        }
    }

    Component.onCompleted: {
        x = Screen.width / 2 - width / 2
        y = Screen.height / 2 - height / 2
    }
}
