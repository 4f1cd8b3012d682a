import QtQuick 2.15
import QtQuick.Controls 2.15

// Choice of the schema set: the shipped default set, a RAR archive or the
// standards body's web resource.
Rectangle {
    id: schemaSelectPane
    objectName: "schemaSelectPane"

    signal downloadSchemas()
    signal chooseLocalSchemas()
    signal loadDefaultSchemas()

    color: theme.contentPaneBgColor
    clip: true

    AddressIndicator {
        id: schemaSelectAddress
        objectName: "schemaSelectAddress"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        text: xsdDirFileChooserModel.displayPath
    }

    Column {
        id: schemaChoices
        objectName: "schemaChoices"
        anchors.top: schemaSelectAddress.bottom
        // Centred in the room below the address line while it fits, else 10 px below it.
        anchors.topMargin: {
            var h = schemaSelectPane.height
            var a = schemaSelectAddress.height
            var b = schemaChoices.height
            return h > a + b + 20 ? (h - a - b - 10) / 2 : 10
        }
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width * 0.7
        spacing: 10

        DoubleLineButton {
            id: defaultSchemasButton
            objectName: "defaultSchemasButton"
            width: parent.width
            iconSource: "icons/file_gear.svg"
            label: "Схемы данных по умолчанию"
            description: "Комплект схем, загруженных вместе с программой"
            onClicked: schemaSelectPane.loadDefaultSchemas()
        }

        DoubleLineButton {
            id: localSchemasButton
            objectName: "localSchemasButton"
            width: parent.width
            iconSource: "icons/file_user.svg"
            label: "Пользовательские схемы данных"
            description: "Комплект схем должен быть в формате RAR, содержащим файлы XSD"
            onClicked: schemaSelectPane.chooseLocalSchemas()
        }

        DoubleLineButton {
            id: webSchemasButton
            objectName: "webSchemasButton"
            width: parent.width
            iconSource: "icons/file_globe.svg"
            label: "Схемы данных с веб-ресурса РСТ"
            description: "Комплект схем, размещенных на официальном ресурсе РСТ"
            onClicked: schemaSelectPane.downloadSchemas()
        }
    }
}
