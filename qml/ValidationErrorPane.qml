import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15

// Results of a check: one card per document, in the chosen order; a card
// expands to the document's error lines.
Rectangle {
    id: validationErrorPane
    objectName: "validationErrorPane"

    required property string pwd
    // The results model: document rows with their error (or success) rows below.
    required property var model
    property alias sortErrosFirst: listDelegateModel.sortErrorsFirst

    // A card has become the selected one; filename is the document's full path.
    signal selectFile(var filename)
    // An error line of an invalid document was clicked.
    signal focusLine(var filename, var lineNum, var schema)
    // Every card's line list drops its current line.
    signal clearSelection()

    color: theme.contentPaneBgColor

    Connections {
        target: validationErrorPane.model
        function onModelAboutToBeReset() {
            listDelegateModel.releasePersistedCards()
        }
    }

    AddressIndicator {
        id: resultsAddress
        objectName: "resultsAddress"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        text: validationErrorPane.pwd
    }

    // Cards are placed one by one by binary insertion: the shown group "items"
    // takes no row by itself; every new row lands in "unsorted" and a deferred
    // pass moves it to its place, so results arriving one document at a time
    // never need a sort of the whole list.
    DelegateModel {
        id: listDelegateModel
        objectName: "listDelegateModel"

        property bool sortErrorsFirst: true

        model: validationErrorPane.model
        items.includeByDefault: false
        groups: [
            DelegateModelGroup {
                id: unsortedItems
                objectName: "unsortedItems"
                name: "unsorted"
                includeByDefault: true
                onChanged: Qt.callLater(listDelegateModel.sort)
            }
        ]

        onSortErrorsFirstChanged: {
            releasePersistedCards()
            if (items.count > 0)
                items.setGroups(0, items.count, "unsorted")
        }

        // Expanded cards leave the persisted items one at a time. Taking several
        // out in one step, when one of them is scrolled out of view (and so is
        // destroyed on the spot), leaves the later ones marked as persisted: the
        // list lets go of such a card without destroying it, and it stays drawn
        // over the new cards with no row of its own.
        function releasePersistedCards() {
            for (var i = persistedItems.count - 1; i >= 0; --i)
                persistedItems.remove(i, 1)
        }

        // Whether lhs goes before rhs. Names compare by UTF-16 code units.
        function compare(lhs, rhs) {
            if (sortErrorsFirst && lhs.validationSuccess !== rhs.validationSuccess)
                return rhs.validationSuccess
            return lhs.display < rhs.display
        }

        // The card goes after every card that is not greater, so equal keys
        // keep their order of arrival.
        function insertPosition(lessThan, item) {
            var lower = 0
            var upper = items.count
            while (lower < upper) {
                var middle = Math.floor(lower + (upper - lower) / 2)
                if (lessThan(item.model, items.get(middle).model))
                    upper = middle
                else
                    lower = middle + 1
            }
            return lower
        }

        function sort() {
            while (unsortedItems.count > 0) {
                var item = unsortedItems.get(0)
                var position = insertPosition(compare, item)
                item.groups = "items"
                items.move(item.itemsIndex, position)
            }
        }

        delegate: resultCardComponent
    }

    ListView {
        id: resultsList
        objectName: "resultsList"
        anchors.top: resultsAddress.bottom
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        spacing: 12
        clip: true
        currentIndex: -1
        model: listDelegateModel
    }

    Component {
        id: resultCardComponent

        Rectangle {
            id: resultCard
            // Cards are many: each name carries its document's file name.
            objectName: "resultCard_" + fileName

            readonly property int rowIndex: index
            readonly property string fileName: model.display
            readonly property bool fileValid: model.validationSuccess
            readonly property int errorCount: model.errCount
            readonly property string path: model.filePath
            readonly property string schema: model.schemaFilename === undefined
                                             ? "" : model.schemaFilename
            property bool expanded: false
            readonly property bool selected: {
                var current = validationErrorPane.model.currentIndex
                return current !== undefined && current !== null && current.valid
                        && !current.parent.valid && current.row === rowIndex
            }

            function select() {
                validationErrorPane.model.currentIndex = listDelegateModel.modelIndex(rowIndex)
            }

            function toggleExpanded() {
                expanded = !expanded
                if (expanded)
                    select()
            }

            width: ListView.view ? ListView.view.width : 0
            height: cardHeader.height + lineList.height + (expanded ? 20 : 0)
            radius: 10
            color: selected ? "#fff" : "transparent"
            border.width: selected ? 1 : 0
            border.color: "#efefef"

            Behavior on height {
                NumberAnimation { duration: 75; easing.type: Easing.InOutQuad }
            }

            onSelectedChanged: {
                if (selected)
                    validationErrorPane.selectFile(path)
            }
            onExpandedChanged: DelegateModel.inPersistedItems = expanded

            MouseArea {
                id: cardMouseArea
                objectName: "cardMouseArea"
                anchors.fill: parent
                onClicked: resultCard.select()
                onDoubleClicked: resultCard.toggleExpanded()
            }

            Item {
                id: cardHeader
                objectName: "cardHeader"
                anchors.top: parent.top
                width: parent.width
                height: 40

                Image {
                    id: statusIcon
                    objectName: "statusIcon"
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: cardHeader.height * 0.6
                    height: width
                    sourceSize.width: width
                    sourceSize.height: height
                    source: resultCard.fileValid ? "icons/validation_ok.svg"
                                                 : "icons/validation_err.svg"
                }

                Rectangle {
                    id: errorBadge
                    objectName: "errorBadge"
                    visible: !resultCard.fileValid
                    width: statusIcon.width * 0.8
                    height: width
                    radius: width / 2
                    x: statusIcon.x + statusIcon.width - width / 2
                    y: statusIcon.y + statusIcon.height / 2 - height
                    color: "#d32f2f"

                    Text {
                        id: errorBadgeText
                        objectName: "errorBadgeText"
                        anchors.centerIn: parent
                        color: "white"
                        font.pixelSize: 10
                        text: resultCard.errorCount < 100 ? resultCard.errorCount : "!"
                    }
                }

                Text {
                    id: cardName
                    objectName: "cardName"
                    anchors.left: statusIcon.right
                    anchors.leftMargin: 20
                    width: cardHeader.width - statusIcon.width - 30
                    height: cardHeader.height
                    verticalAlignment: Text.AlignVCenter
                    text: resultCard.fileName
                    textFormat: Text.PlainText
                    font: fonts.fileList
                    color: resultCard.selected ? "#000" : "#626262"
                }

                Button {
                    id: expandButton
                    objectName: "expandButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    padding: 0
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    contentItem: Item {}
                    background: Rectangle {
                        color: "transparent"

                        Image {
                            anchors.fill: parent
                            source: "icons/arrow.svg"
                            sourceSize.width: 20
                            sourceSize.height: 20
                            rotation: resultCard.expanded ? 90 : 0
                        }
                    }
                    onClicked: resultCard.toggleExpanded()
                }
            }

            ListView {
                id: lineList
                objectName: "lineList"
                anchors.top: cardHeader.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: resultCard.width - 20
                height: resultCard.expanded ? contentHeight : 0
                visible: resultCard.expanded
                enabled: resultCard.expanded
                interactive: false
                clip: true
                spacing: 12
                currentIndex: -1

                highlight: Rectangle {
                    color: "#f6d5d5"
                    radius: 5
                }
                highlightMoveDuration: 0
                highlightResizeDuration: 0

                model: DelegateModel {
                    model: validationErrorPane.model
                    rootIndex: listDelegateModel.modelIndex(resultCard.rowIndex)

                    delegate: Rectangle {
                        id: errorLine
                        // Each name carries the line's row under its document.
                        objectName: "errorLine_" + index

                        readonly property int lineNumber: model.lineNum
                        readonly property string errText: model.display
                        readonly property bool isCurrent: ListView.isCurrentItem

                        width: ListView.view ? ListView.view.width : 0
                        height: 24
                        radius: 4
                        color: "transparent"

                        Rectangle {
                            anchors.fill: parent
                            radius: 4
                            color: "#D32F2F"
                            opacity: errorLine.isCurrent ? 0.2
                                                         : (lineMouseArea.containsMouse ? 0.04 : 0)
                        }

                        Text {
                            id: linePrefix
                            objectName: "linePrefix"
                            anchors.left: parent.left
                            anchors.leftMargin: statusIcon.width + 20
                            anchors.verticalCenter: parent.verticalCenter
                            width: resultCard.fileValid ? 0 : implicitWidth
                            text: resultCard.fileValid ? "" : "Строка " + errorLine.lineNumber + ": "
                            font: fonts.addressRowText
                            color: "#626262"
                        }

                        Text {
                            id: lineText
                            objectName: "lineText"
                            anchors.left: linePrefix.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: errorLine.width - 40 - linePrefix.width
                            text: errorLine.errText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: fonts.addressRowText
                            color: errorLine.isCurrent ? "#000" : "#626262"
                        }

                        ArrowToolTip {
                            text: errorLine.errText
                            visible: lineText.truncated && lineMouseArea.containsMouse
                        }

                        MouseArea {
                            id: lineMouseArea
                            objectName: "lineMouseArea"
                            anchors.fill: parent
                            z: 1
                            hoverEnabled: true
                            enabled: !resultCard.fileValid
                            onClicked: {
                                validationErrorPane.clearSelection()
                                resultCard.select()
                                validationErrorPane.focusLine(resultCard.path, errorLine.lineNumber,
                                                              resultCard.schema)
                                errorLine.ListView.view.currentIndex = index
                            }
                        }
                    }
                }

                Connections {
                    target: validationErrorPane
                    function onClearSelection() {
                        lineList.currentIndex = -1
                    }
                }
            }
        }
    }
}
