import QtQuick 2.14
import QtQuick.Controls 2.5
import QtQuick.Layouts 1.3
import razIridedeza 1.0

// Read-only plain XML text with a line-number gutter on its left. The text is
// loaded, coloured and marked by the validation controller through textEdit.
Item {
    id: rootItem

    readonly property alias textEdit: textArea.textDocument
    readonly property alias lineCount: textArea.lineCount
    readonly property real rowHeight: textArea.contentHeight / lineCount
    readonly property color selectionColor: "#b2d7ff"
    property color bgColor: "#e0e0e0"
    property int errorLine: -1

    function setText(text) {
        textArea.text = text
    }

    function setCursorPosition(position) {
        textArea.cursorPosition = position
        showWholeLine(textArea.cursorPosition)
    }

    // Scrolls the least needed for the whole line of a text position to show
    // above the horizontal scroll bar, which lies over the view's bottom.
    function showWholeLine(position) {
        var line = textArea.positionToRectangle(position)
        var visibleHeight = flickable.height - flickable.bottomMargin
        if (line.y < flickable.contentY)
            flickable.contentY = line.y
        else if (line.y + line.height > flickable.contentY + visibleHeight)
            flickable.contentY = line.y + line.height - visibleHeight
    }

    function digitCount(num) {
        var count = 1
        while (num >= 10) {
            count++
            num /= 10
        }
        return count
    }

    LineNumbers {
        id: lineNumbers

        readonly property int widthPerDigit: 10
        readonly property int minLineNumberColWidth: widthPerDigit * 3
        readonly property int iconWidth: 16 + 8 + 4

        anchors.top: rootItem.top
        anchors.bottom: rootItem.bottom
        anchors.left: rootItem.left
        height: parent.height
        width: rootItem.lineCount < 1000
               ? minLineNumberColWidth + iconWidth
               : rootItem.digitCount(rootItem.lineCount) * widthPerDigit + 5 + iconWidth

        lineCount: rootItem.lineCount
        lineHeight: rootItem.rowHeight
        scrollY: flickable.contentY
        cursorPosition: textArea.cursorPosition
        textEdit: rootItem.textEdit
        // Same as a non-empty selectedText, without copying the selected text
        // (all of a large document) at every change of the selection.
        hasSelection: textArea.selectionEnd > textArea.selectionStart
        selectionStart: textArea.selectionStart
        selectionEnd: textArea.selectionEnd
        selectionColor: rootItem.selectionColor
        errorLine: rootItem.errorLine

        onScrollYChanged: update()

        Rectangle {
            anchors.fill: parent
            z: -1
            color: theme.contentPaneBgColor
        }
    }

    Rectangle {
        id: lineNumbersDelimeter
        width: 1
        color: "lightgrey"
        anchors.top: lineNumbers.top
        anchors.bottom: lineNumbers.bottom
        anchors.left: lineNumbers.right
    }

    Flickable {
        id: flickable

        anchors.left: lineNumbers.right
        anchors.top: rootItem.top
        anchors.bottom: rootItem.bottom
        anchors.right: rootItem.right
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Room below the last line for the horizontal scroll bar, so that the
        // bar never hides that line.
        bottomMargin: hScrollBar.policy === ScrollBar.AlwaysOn ? hScrollBar.height : 0

        ScrollBar.vertical: ScrollBar {
            id: vScrollBar
            width: 8
            padding: 0
            topPadding: 0
            bottomPadding: 5
            active: true
            policy: flickable.height > flickable.contentHeight ? ScrollBar.AlwaysOff : ScrollBar.AlwaysOn
            background: Rectangle {
                color: "transparent"
                border.width: 0
                radius: 5
            }
            contentItem: Rectangle {
                implicitWidth: vScrollBar.width
                width: vScrollBar.width
                radius: 5
                color: "grey"
                opacity: vScrollBar.pressed ? 0.9 : vScrollBar.hovered ? 0.6 : 0.4
            }
        }

        ScrollBar.horizontal: ScrollBar {
            id: hScrollBar
            height: 8
            padding: 0
            leftPadding: 0
            rightPadding: 5
            active: true
            policy: flickable.width > flickable.contentWidth ? ScrollBar.AlwaysOff : ScrollBar.AlwaysOn
            background: Rectangle {
                color: "transparent"
                border.width: 0
                radius: 5
            }
            contentItem: Rectangle {
                implicitHeight: hScrollBar.height
                height: hScrollBar.height
                radius: 5
                color: "grey"
                opacity: hScrollBar.pressed ? 0.9 : hScrollBar.hovered ? 0.6 : 0.4
            }
        }

        TextArea.flickable: TextArea {
            id: textArea

            color: "black"
            textFormat: Qt.PlainText
            focus: false
            selectByMouse: true
            padding: 0
            selectionColor: rootItem.selectionColor
            font.family: fonts.xmlText.family
            font.pixelSize: fonts.xmlText.pixelSize
            font.weight: fonts.xmlText.weight
            // XML in Latin and Cyrillic letters needs no shaping in a monospaced
            // font; skipping it nearly halves the layout of a long document.
            font.preferShaping: false
            wrapMode: Text.NoWrap
            height: flickable.height
            width: flickable.width
            readOnly: true

            onTextChanged: lineNumbers.update()

            background: Rectangle {
                anchors.fill: parent
                color: rootItem.bgColor
            }
        }
    }
}
