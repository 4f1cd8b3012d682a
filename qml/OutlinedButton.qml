import QtQuick 2.15

// White button with an accent-coloured caption and a half-transparent accent border;
// darker while hovered, darker still while hovered and pressed.
IconButton {
    id: control

    readonly property color baseColor: theme.buttonOutlinedColor

    textColor: theme.buttonFilledColor

    background: Rectangle {
        objectName: "buttonBackground"
        radius: 5
        color: !control.hovered ? control.baseColor
             : control.pressed ? Qt.darker(control.baseColor, 1.2)
             : Qt.darker(control.baseColor, 1.1)
        border.width: 1
        border.color: Qt.rgba(theme.buttonFilledColor.r, theme.buttonFilledColor.g,
                              theme.buttonFilledColor.b, 0.5)
    }
}
