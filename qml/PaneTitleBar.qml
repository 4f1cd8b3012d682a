import QtQuick 2.15
import QtQuick.Layouts 1.15

// Title row of a pane: the title at the left and, at the right, the buttons that an
// instance declares inside it; a light divider along the bottom.
Rectangle {
    id: bar

    required property string title
    // Automatic by default, so a title can colour a part of itself with markup; a
    // title that shows a file name sets plain text, since a name such as "R&D.xml"
    // must not be read as markup.
    property int titleFormat: Text.AutoText
    default property alias children: buttonRow.data

    height: theme.paneTitleBarHeight
    color: "transparent"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 15
        anchors.bottomMargin: 1
        spacing: 12

        Text {
            objectName: "paneTitle"
            Layout.alignment: Qt.AlignVCenter
            text: bar.title
            font: fonts.paneTitle
            color: theme.paneTitleBarTextColor
            textFormat: bar.titleFormat
        }

        Item {
            Layout.fillWidth: true
        }

        Row {
            id: buttonRow
            objectName: "paneButtonRow"
            Layout.alignment: Qt.AlignVCenter
            Layout.maximumHeight: bar.height * 0.9
            spacing: 12
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: theme.dividerLightColor
    }
}
