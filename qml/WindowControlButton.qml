import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.15

// Square button of the title bar (minimize, maximize or restore, close): its icon is
// drawn grey, black while hovered, on a dim grey background while hovered.
Button {
    id: control

    required property real size
    required property string iconSource

    flat: true
    width: size
    height: size
    padding: 0
    horizontalPadding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0

    HoverHandler {
        id: hover
    }

    background: Rectangle {
        objectName: "buttonBackground"
        color: hover.hovered ? "dimgrey" : "transparent"
    }

    contentItem: Item {
        Image {
            id: iconImage
            objectName: "buttonIcon"
            anchors.fill: parent
            anchors.margins: 8
            sourceSize.width: width
            sourceSize.height: height
            source: control.iconSource
            visible: false
        }

        ColorOverlay {
            objectName: "buttonIconOverlay"
            anchors.fill: iconImage
            source: iconImage
            color: hover.hovered ? "black" : "grey"
        }
    }
}
