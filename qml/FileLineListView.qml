import QtQuick 2.15
import QtQuick.Controls 2.15
import Kestrix.Models 1.0

// The text of one file (in practice a schema) as a list of coloured rows with a
// line-number column. The model colours long texts row by row in the background.
Rectangle {
    id: root

    property color bgColor: "#fff"
    property FileTextModel model: FileTextModel {}

    color: bgColor

    function setFile(filename) {
        clearHighlight()
        model.setFile(filename)
    }

    function highlightLine(num) {
        listView.currentIndex = num - 1
    }

    function clearHighlight() {
        listView.currentIndex = -1
    }

    // What a row shows of its text: the line as one paragraph that keeps its
    // spaces and tabs as in the file (rich text would collapse them). Left out
    // are the first row's head and the last row's closing tags, the lone line
    // break that stands for an empty line (it would make the row two lines
    // high), and the carriage returns that plain rows keep until coloured.
    function shownRow(row) {
        var body = row === undefined || row === null ? "" : String(row)
        var start = body.indexOf("<!--StartFragment-->")
        if (start >= 0)
            body = body.substring(start + "<!--StartFragment-->".length)
        var end = body.indexOf("<!--EndFragment-->")
        if (end >= 0)
            body = body.substring(0, end)
        body = body.replace(/\r/g, "")
        if (body === "<br />")
            body = ""
        return "<div style=\"white-space:pre-wrap\">" + body + "</div>"
    }

    ListView {
        id: listView

        anchors.fill: parent
        model: root.model
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: -1

        delegate: Rectangle {
            id: delegateItem

            readonly property bool isCurrentItem: ListView.isCurrentItem
            readonly property string num: index < 9 ? "0" + (index + 1) : "" + (index + 1)

            width: listView.width
            implicitHeight: lineContentRect.height
            color: theme.contentPaneBgColor

            Rectangle {
                color: theme.contentPaneBgColor
                width: lineNumRect.width
                height: delegateItem.height
                anchors.right: lineNumRect.right
            }

            Rectangle {
                id: lineNumRect
                objectName: "lineNumRect"

                anchors.top: parent.top
                anchors.left: parent.left
                height: 28
                width: listView.count < 1000 ? 3 * 10 : String(listView.count).length * 10 + 5 + 36
                color: delegateItem.isCurrentItem ? "#ef5350" : "transparent"

                Image {
                    id: lineErrIcon
                    source: "/icons/triangle_exclamation.png"
                    width: delegateItem.isCurrentItem ? 16 : 0
                    height: width
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                }

                Text {
                    id: lineNumText
                    objectName: "lineNumText"
                    text: delegateItem.num
                    textFormat: Text.PlainText
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    font.family: "Roboto"
                    font.pixelSize: 16
                    font.weight: Font.Normal
                    color: delegateItem.isCurrentItem ? "#fff" : "#666"
                }
            }

            Rectangle {
                id: delimeter
                width: 1
                height: delegateItem.implicitHeight
                color: theme.dividerLightColor
                anchors.left: lineNumRect.right
            }

            Rectangle {
                id: lineContentRect
                objectName: "lineContentRect"

                radius: 4
                height: Math.max(lineContent.implicitHeight, 24)
                width: listView.width - lineNumRect.width - delimeter.width
                anchors.left: delimeter.right
                color: theme.contentPaneBgColor

                Rectangle {
                    visible: delegateItem.isCurrentItem
                    z: -1
                    color: "#D32F2F"
                    opacity: 0.2
                    anchors.fill: parent
                    radius: parent.radius
                }

                TextArea {
                    id: lineContent
                    objectName: "lineContent"
                    text: root.shownRow(display)
                    padding: 0
                    width: lineContentRect.width
                    height: lineContentRect.height
                    font: fonts.xmlText
                    textFormat: TextEdit.RichText
                    wrapMode: Text.Wrap
                    readOnly: true
                    verticalAlignment: TextEdit.AlignVCenter
                }
            }
        }

        ScrollBar.vertical: ScrollBar {
            id: vScrollBar
            minimumSize: 0.05
            width: 8
            padding: 0
            topPadding: 0
            bottomPadding: 5
            policy: listView.contentHeight > listView.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            background: Rectangle {
                color: "transparent"
                border.width: 0
                radius: 5
            }
            contentItem: Rectangle {
                implicitWidth: 8
                width: 8
                color: "grey"
                radius: 5
                opacity: vScrollBar.pressed ? 0.9 : vScrollBar.hovered ? 0.6 : 0.4
            }
        }
    }
}
