import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// Tool tip with an arrow pointing at the item it belongs to: above the item by
// default (arrow at the bottom), below it when placed lower (arrow on top).
T.ToolTip {
    id: control

    enum Type {
        Info,
        Success
    }

    property int type: ArrowToolTip.Info
    readonly property bool arrowOnTop: parent ? y > parent.y : false
    readonly property int arrowBand: 6
    // The arrow is a square rotated by 45 degrees whose diagonal is twice the band.
    readonly property int arrowEdge: Math.round(arrowBand * 2 / Math.SQRT2)

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height / 3 - height : 0

    leftPadding: 8
    rightPadding: 8
    topPadding: 4 + (arrowOnTop ? arrowBand : 0)
    bottomPadding: 6 + (arrowOnTop ? 0 : arrowBand)

    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    contentItem: Row {
        spacing: checkMark.visible ? 4 : 0

        Image {
            id: checkMark
            objectName: "toolTipCheckMark"
            visible: control.type === ArrowToolTip.Success
            width: visible ? 16 : 0
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            sourceSize.width: 16
            sourceSize.height: 16
            source: "icons/check_mark.svg"
        }

        Text {
            id: label
            objectName: "toolTipText"
            width: Math.min(implicitWidth, 300)
            text: control.text
            textFormat: Text.PlainText
            color: "white"
            font: fonts.toolTip
            wrapMode: Text.Wrap
        }
    }

    background: Item {
        readonly property color fill: control.type === ArrowToolTip.Success ? theme.toolTipColorSuccess
                                                                           : theme.toolTipColorInfo

        Rectangle {
            id: body
            width: parent.width
            height: parent.height - control.arrowBand
            y: control.arrowOnTop ? control.arrowBand : 0
            radius: 2
            color: parent.fill
        }

        Rectangle {
            objectName: "toolTipArrow"
            width: control.arrowEdge
            height: control.arrowEdge
            rotation: 45
            color: parent.fill
            x: (parent.width - width) / 2
            y: (control.arrowOnTop ? body.y : body.y + body.height) - height / 2
        }
    }
}
