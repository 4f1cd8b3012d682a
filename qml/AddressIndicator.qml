import QtQuick 2.15
import QtQuick.Controls 2.15

// Address line of a pane: shows a folder or a web address and copies it to the
// clipboard when clicked.
Rectangle {
    id: addressIndicator
    objectName: "addressIndicator"

    enum Type {
        Filesystem,
        Web
    }

    required property string text
    property int type: text.substring(0, 4) === "http" ? AddressIndicator.Web
                                                       : AddressIndicator.Filesystem

    height: 40
    color: "transparent"

    Rectangle {
        id: addressRect
        objectName: "addressRect"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        radius: 4
        color: "transparent"

        Rectangle {
            id: addressTint
            objectName: "addressTint"
            anchors.fill: parent
            radius: 4
            color: "#2979FF"
            opacity: addressMouseArea.containsMouse ? 0.12 : 0.08
        }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8

            Image {
                id: addressIcon
                objectName: "addressIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                sourceSize.width: 16
                sourceSize.height: 16
                source: addressIndicator.type === AddressIndicator.Web ? "icons/globe.svg"
                                                                       : "icons/folder-dark.svg"
            }

            Text {
                id: addressText
                objectName: "addressText"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - addressIcon.width - parent.spacing
                text: addressIndicator.text
                textFormat: Text.PlainText
                font: fonts.addressRowText
                color: "#666666"
                elide: Text.ElideMiddle
            }
        }

        MouseArea {
            id: addressMouseArea
            objectName: "addressMouseArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                utils.copy(addressIndicator.text)
                copiedToolTip.open()
            }
        }

        ArrowToolTip {
            id: copiedToolTip
            objectName: "copiedToolTip"
            type: ArrowToolTip.Success
            text: "Адрес скопирован"
            timeout: 1200
            x: addressRect.x - 25
            y: addressRect.y - height - 3
        }
    }
}
