import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Modal message box: a close button in the top right corner, an icon chosen by the
// type, the message, and a row for the buttons that an instance declares inside it.
// It closes only when told to.
Popup {
    id: popup

    enum Type {
        FileInfo,
        FileError,
        NetworkError
    }

    required property string text
    property int type: DialogPopup.FileInfo
    property var defaultAction: popup.close
    property bool iconEnabled: true
    default property alias buttons: buttonRow.data

    parent: rootWindow.contentItem
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    // As wide as the message, but at least 20 px from the window's edges: a longer
    // message (mostly one naming a path) wraps inside the box instead, so that
    // neither its text nor the box's buttons leave the window. The window is always
    // far wider than 440 px; the floor only keeps the box sane before the window
    // has its size.
    width: Math.min(Math.max(400, oneLineMessage.implicitWidth), Math.max(400, parent.width - 2 * 20))
    padding: 0

    background: Rectangle {
        color: "#fff"
        radius: 10
    }

    // The dimming, which takes the presses outside the box, leaves the window's title
    // bar free: its buttons keep working while a box is open (the close button ends
    // the program also during a check or a download). The colour is the default
    // style's.
    Overlay.modal: Rectangle {
        y: theme.windowTitleBarHeight
        color: Qt.rgba(popup.palette.shadow.r, popup.palette.shadow.g, popup.palette.shadow.b, 0.5)
    }

    contentItem: ColumnLayout {
        spacing: 0

        Item {
            Layout.preferredHeight: 10
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 20

            Button {
                objectName: "dialogCloseButton"
                width: 40
                height: 40
                anchors.right: parent.right
                anchors.rightMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                horizontalPadding: 0
                flat: true
                display: AbstractButton.IconOnly
                icon.source: "icons/close.svg"
                icon.color: "black"
                icon.width: 40
                icon.height: 40
                background: Rectangle {
                    color: "transparent"
                }
                onClicked: popup.defaultAction()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 15
            spacing: 10

            Image {
                id: typeIcon
                objectName: "dialogIcon"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 52
                Layout.preferredHeight: popup.iconEnabled ? 52 : 0
                visible: popup.iconEnabled
                sourceSize.width: 52
                sourceSize.height: 52
                fillMode: Image.PreserveAspectFit
                source: popup.type === DialogPopup.FileError ? "icons/file_error.svg"
                      : popup.type === DialogPopup.NetworkError ? "icons/network_error.svg"
                      : "icons/file_info.svg"
            }

            Text {
                id: message
                objectName: "dialogMessage"
                Layout.fillWidth: true
                text: popup.text
                font: fonts.dialogPopup
                horizontalAlignment: Text.AlignHCenter
                // A message that fits keeps its lines as written; a wider one breaks
                // between words and, inside a long path without spaces, anywhere.
                wrapMode: oneLineMessage.implicitWidth > popup.width ? Text.WrapAtWordBoundaryOrAnywhere
                                                                     : Text.NoWrap
                textFormat: Text.PlainText

                // The message unwrapped: its width decides the box's, which a width
                // taken from the wrapping text itself would feed back into.
                Text {
                    id: oneLineMessage
                    visible: false
                    text: popup.text
                    font: fonts.dialogPopup
                    textFormat: Text.PlainText
                }
            }

            Item {
                Layout.preferredHeight: 10
            }

            Row {
                id: buttonRow
                objectName: "dialogButtonRow"
                Layout.alignment: Qt.AlignHCenter | Qt.AlignBottom
                Layout.preferredWidth: parent.width - 20
                Layout.minimumHeight: 30
                spacing: 10
            }
        }
    }
}
