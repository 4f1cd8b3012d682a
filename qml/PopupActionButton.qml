import QtQuick 2.15
import QtQuick.Controls 2.15

// Button of a message box's button row. In a row that holds only such buttons every
// one takes an equal share of the row's width.
Button {
    id: control

    property bool primary: true

    readonly property int siblingCount: parent ? parent.children.length : 1
    readonly property real siblingSpacing: parent && parent.spacing !== undefined ? parent.spacing : 0
    readonly property color fillColor: primary
        ? (pressed ? theme.dialogButtonPrimaryPressedColor
                   : hovered ? theme.dialogButtonPrimaryHoverColor : theme.dialogButtonPrimaryBaseColor)
        : (pressed ? theme.dialogButtonSecondaryPressedColor
                   : hovered ? theme.dialogButtonSecondaryHoverColor : theme.dialogButtonSecondaryBaseColor)

    flat: true
    // The fills follow the pointer also where the platform turns hover effects off.
    hoverEnabled: true
    width: parent ? parent.width / siblingCount - siblingSpacing / siblingCount : implicitWidth

    background: Rectangle {
        objectName: "buttonBackground"
        radius: theme.defaultButtonRadius
        color: control.fillColor
        border.width: control.enabled ? 1 : 0
        border.color: control.primary ? "#bdbdbd" : control.fillColor
    }

    contentItem: Text {
        objectName: "buttonCaption"
        text: control.text
        font: fonts.buttonText
        color: control.enabled ? "#000" : "#8b8b8b"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
