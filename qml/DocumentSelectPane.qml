import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Shapes 1.12

// Start screen of the document column: a dashed drop zone that takes dropped
// files or a folder and offers the file dialog.
Rectangle {
    id: documentSelectPane
    objectName: "documentSelectPane"

    signal openXmlFileChooser()
    // One string per dropped URL, in the drop's order ("file:///..." for local files).
    signal dropEvent(var urls)

    readonly property real restTint: 0.04
    readonly property real hoverTint: 0.08

    color: theme.contentPaneBgColor

    Item {
        id: dropZone
        objectName: "dropZone"
        anchors.fill: parent
        anchors.margins: 20

        readonly property real cornerRadius: 5

        Rectangle {
            id: dropZoneTint
            objectName: "dropZoneTint"
            anchors.fill: parent
            radius: dropZone.cornerRadius
            color: "#2979ff"
            opacity: documentSelectPane.restTint
        }

        Shape {
            id: dropZoneOutline
            objectName: "dropZoneOutline"
            anchors.fill: parent

            ShapePath {
                strokeWidth: 1
                strokeColor: theme.buttonFilledColor
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 4]
                fillColor: "transparent"

                startX: dropZone.cornerRadius
                startY: 0
                PathLine { x: dropZone.width - dropZone.cornerRadius; y: 0 }
                PathArc {
                    x: dropZone.width; y: dropZone.cornerRadius
                    radiusX: dropZone.cornerRadius; radiusY: dropZone.cornerRadius
                }
                PathLine { x: dropZone.width; y: dropZone.height - dropZone.cornerRadius }
                PathArc {
                    x: dropZone.width - dropZone.cornerRadius; y: dropZone.height
                    radiusX: dropZone.cornerRadius; radiusY: dropZone.cornerRadius
                }
                PathLine { x: dropZone.cornerRadius; y: dropZone.height }
                PathArc {
                    x: 0; y: dropZone.height - dropZone.cornerRadius
                    radiusX: dropZone.cornerRadius; radiusY: dropZone.cornerRadius
                }
                PathLine { x: 0; y: dropZone.cornerRadius }
                PathArc {
                    x: dropZone.cornerRadius; y: 0
                    radiusX: dropZone.cornerRadius; radiusY: dropZone.cornerRadius
                }
            }
        }

        Column {
            id: dropZoneContent
            objectName: "dropZoneContent"
            anchors.centerIn: parent
            width: parent.width

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 100
                height: 100
                sourceSize.width: 100
                sourceSize.height: 100
                source: "icons/dragndrop.svg"
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Для быстрой загрузки просто перетащите файл в окно"
                color: "#5f6062"
                font: fonts.addressRowText
            }

            Item { width: 1; height: 30 }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                text: "Откройте документы формата XML или папку,\nих содержащую, для проверки на соответствие "
                font: fonts.fileList
                lineHeightMode: Text.FixedHeight
                lineHeight: 24
            }

            Item { width: 1; height: 15 }

            FilledButton {
                id: chooseDocumentsButton
                objectName: "chooseDocumentsButton"
                anchors.horizontalCenter: parent.horizontalCenter
                height: 36
                text: "Выбрать документы"
                iconSource: "icons/folder.svg"
                buttonTextFont: fonts.dialogPopup
                buttonLRPadding: 16
                onClicked: documentSelectPane.openXmlFileChooser()
            }
        }

        DropArea {
            id: dropArea
            objectName: "dropArea"
            anchors.fill: parent
            keys: ["application/x-qt-windows-mime", "application/x-gtk-local-dnd",
                "application/vnd.portal.filetransfer", "application/vnd.portal.files",
                "text/uri-list"]

            // The documents are only read, so a drop is always taken as a copy, also
            // when the source proposes to move them (Shift held in a file manager).
            onEntered: function(drag) {
                drag.accept(Qt.CopyAction)
                dropZoneTint.opacity = documentSelectPane.hoverTint
            }
            onPositionChanged: function(drag) { drag.accept(Qt.CopyAction) }
            onExited: dropZoneTint.opacity = documentSelectPane.restTint
            onDropped: function(drop) {
                dropZoneTint.opacity = documentSelectPane.restTint
                var urls = []
                for (var i = 0; i < drop.urls.length; ++i)
                    urls.push(drop.urls[i].toString())
                drop.accept(Qt.CopyAction)
                documentSelectPane.dropEvent(urls)
            }
        }
    }
}
