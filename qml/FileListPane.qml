import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.15

// Address line above the entries of a file-list model.
Rectangle {
    id: fileListPane
    objectName: "fileListPane"

    // A file-list model with the roles "display" (file name) and "path" (full path).
    required property var model
    required property var address
    property bool interactive: true
    property bool showItemImage: true
    property real itemSpacing: 12

    // A row was clicked; filename is the row's full path.
    signal selectFile(var filename)

    color: theme.contentPaneBgColor

    AddressIndicator {
        id: fileListAddress
        objectName: "fileListAddress"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        text: fileListPane.address === undefined || fileListPane.address === null
              ? "" : fileListPane.address
    }

    ListView {
        id: fileListView
        objectName: "fileListView"
        anchors.top: fileListAddress.bottom
        anchors.topMargin: 18
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        clip: true
        spacing: fileListPane.itemSpacing
        currentIndex: -1
        model: fileListPane.model

        // A new listing replaces the rows: none of them has been clicked yet, so
        // none may turn current by itself (the view would otherwise pick row 0).
        Connections {
            target: fileListPane.model
            ignoreUnknownSignals: true
            function onRowsRemoved() { fileListView.currentIndex = -1 }
            function onModelReset() { fileListView.currentIndex = -1 }
        }

        delegate: Item {
            id: fileRow
            // Rows are many: each name carries its row number.
            objectName: "fileRow_" + index

            readonly property bool isCurrent: ListView.isCurrentItem
            readonly property bool hovered: rowMouseArea.containsMouse
            readonly property string fileName: model.display
            readonly property string filePath: model.path

            width: ListView.view.width
            height: 40

            RectangularGlow {
                anchors.fill: rowBackground
                visible: fileRow.isCurrent
                glowRadius: 5
                spread: 0.4
                color: "#ececec"
                cornerRadius: 10
            }

            Rectangle {
                id: rowBackground
                objectName: "rowBackground"
                anchors.fill: parent
                radius: 5
                color: fileRow.isCurrent || fileRow.hovered ? "white" : "transparent"
            }

            Image {
                id: rowIcon
                objectName: "rowIcon"
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: fileListPane.showItemImage
                width: visible ? 24 : 0
                height: 24
                sourceSize.width: 24
                sourceSize.height: 24
                source: "icons/file.svg"
                opacity: fileRow.isCurrent ? 1 : (fileRow.hovered ? 0.9 : 0.7)
            }

            Text {
                id: rowText
                objectName: "rowText"
                anchors.left: fileListPane.showItemImage ? rowIcon.right : parent.left
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: fileRow.fileName
                textFormat: Text.PlainText
                font: fonts.fileList
                elide: Text.ElideRight
                color: fileRow.isCurrent ? "#000" : (fileRow.hovered ? "#666" : "#626262")
            }

            MouseArea {
                id: rowMouseArea
                objectName: "rowMouseArea"
                anchors.fill: parent
                enabled: fileListPane.interactive
                hoverEnabled: fileListPane.interactive
                acceptedButtons: Qt.LeftButton
                onClicked: {
                    fileRow.ListView.view.currentIndex = index
                    fileListPane.selectFile(fileRow.filePath)
                }
            }

            ArrowToolTip {
                text: fileRow.fileName
                visible: rowText.truncated && rowMouseArea.containsMouse
            }
        }
    }
}
