import QtQuick 2.15

// Message box with a single action button; the show functions change type, message,
// caption and action in place and open the box.
DialogPopup {
    id: popup

    property var action: defaultAction
    property string buttonText: defaultButtonText
    readonly property string defaultButtonText: "OK"

    type: DialogPopup.FileError
    text: "Ошибка"
    defaultAction: close

    function showError(msg, buttonText, buttonAction) {
        popup.type = DialogPopup.FileError
        popup.text = msg
        popup.buttonText = buttonText
        popup.action = buttonAction
        popup.open()
    }

    function showPlainError(msg) {
        showError(msg, "OK", defaultAction)
    }

    function showInfo(msg, buttonText, buttonAction) {
        popup.type = DialogPopup.FileInfo
        popup.text = msg
        popup.buttonText = buttonText
        popup.action = buttonAction
        popup.open()
    }

    function showPlainInfo(msg) {
        showInfo(msg, "OK", defaultAction)
    }

    PopupActionButton {
        objectName: "singleActionButton"
        primary: true
        text: popup.buttonText
        onClicked: popup.action()
    }
}
