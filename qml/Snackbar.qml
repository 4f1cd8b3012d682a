import QtQuick 2.15
import QtQuick.Controls 2.15

// Transient notice in the window's bottom left corner; it closes on its close button
// or, with a positive timeout, by itself.
Popup {
    id: snackbar

    enum Type {
        Success,
        Info,
        Error
    }

    property var type: Snackbar.Info
    property int timeout: 2000
    required property string text

    parent: rootWindow.contentItem
    x: parent ? parent.x + 18 : 0
    y: parent ? parent.height - height - 18 : 0
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    height: 52
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0

    background: Rectangle {
        color: "#323232"
        radius: 4
    }

    contentItem: Item {
        implicitWidth: typeIcon.width + 10 + label.implicitWidth + 10 + closeButton.width
        implicitHeight: 28

        Image {
            id: typeIcon
            objectName: "snackbarIcon"
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            sourceSize.width: 20
            sourceSize.height: 20
            source: snackbar.type === Snackbar.Success ? "icons/success_colored.svg"
                  : snackbar.type === Snackbar.Error ? "icons/error_colored.svg"
                  : "icons/info_colored.svg"
        }

        Text {
            id: label
            objectName: "snackbarText"
            anchors.left: typeIcon.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: snackbar.text
            textFormat: Text.PlainText
            color: "#fff"
            font.family: "Roboto"
            font.pixelSize: 16
        }

        Button {
            id: closeButton
            objectName: "snackbarCloseButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
            width: height
            padding: 5
            horizontalPadding: 5
            flat: true
            display: AbstractButton.IconOnly
            icon.source: "icons/close.svg"
            icon.color: "#fff"
            icon.width: width - 10
            icon.height: height - 10
            background: Rectangle {
                color: "transparent"
            }
            onClicked: snackbar.close()
        }
    }

    onOpened: {
        if (timeout > 0)
            closeTimer.restart()
    }

    Timer {
        id: closeTimer
        interval: snackbar.timeout
        repeat: false
        onTriggered: snackbar.close()
    }
}
