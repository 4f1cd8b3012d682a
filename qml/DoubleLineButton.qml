import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Large choice button: an optional icon, a label and a description below it.
Button {
    id: control

    property var iconSource: undefined
    required property string label
    required property string description

    readonly property bool hasIcon: iconSource !== undefined

    height: 92

    HoverHandler {
        id: hover
    }

    contentItem: RowLayout {
        spacing: 0

        Item {
            Layout.preferredWidth: 5
        }

        Image {
            objectName: "buttonIcon"
            visible: control.hasIcon
            Layout.preferredWidth: 52
            Layout.preferredHeight: 52
            Layout.alignment: Qt.AlignVCenter
            sourceSize.width: 52
            sourceSize.height: 52
            source: control.hasIcon ? control.iconSource : ""
            opacity: hover.hovered ? 1 : 0.55
        }

        Item {
            visible: control.hasIcon
            Layout.preferredWidth: 5
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            Text {
                objectName: "buttonLabel"
                Layout.fillWidth: true
                text: control.label
                font: fonts.windowTitle
                color: hover.hovered ? theme.buttonFilledColor : "black"
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "buttonDescription"
                Layout.fillWidth: true
                text: control.description
                font: fonts.fileList
                color: hover.hovered ? theme.buttonFilledColor : "#666666"
                wrapMode: Text.Wrap
            }
        }
    }

    background: Rectangle {
        objectName: "buttonBackground"
        color: "white"
        radius: 7
        border.width: 1
        border.color: hover.hovered ? theme.buttonFilledColor : "#e6e6e6"
    }
}
