import QtQuick 2.15

// Button filled with the accent colour; darker while hovered, darker still while
// hovered and pressed.
IconButton {
    id: control

    readonly property color baseColor: theme.buttonFilledColor

    textColor: theme.buttonOutlinedColor

    background: Rectangle {
        objectName: "buttonBackground"
        radius: theme.defaultButtonRadius
        color: !control.hovered ? control.baseColor
             : control.pressed ? Qt.darker(control.baseColor, 1.2)
             : Qt.darker(control.baseColor, 1.1)
    }
}
