import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The window's content below the header: documents and results on the left,
// the document's text above the schema part on the right.
Rectangle {
    id: mainView
    objectName: "mainView"

    property bool fileSelected: xmlComponent.hasFile
    // Title of the schema part, naming where the current schema set came from.
    property string schemaTitle: "Схемы данных по умолчанию"

    // The user asked for a check in the no-check confirmation.
    signal validate()

    readonly property string documentsTitle: "Электронные документы"

    // Flow 2: new documents after the start screen.
    function chooseNewDocuments() {
        if (!xmlComponent.hasResults)
            noCheckConfirmation.open()
        else if (!xmlComponent.reportSaved())
            noSaveConfirmation.open()
        else
            openXmlFileChooser()
    }

    function openXmlFileChooser() {
        if (xmlFileChooserModel.showFileChooser())
            leftStack.currentIndex = 1
    }

    // A change of the schema set drops shown results, so ask first.
    function withSchemaConfirmation(choice) {
        if (xmlComponent.hasResults) {
            newSchemasConfirmation.callback = choice
            newSchemasConfirmation.open()
        } else {
            choice()
        }
    }

    // A new schema set is in use: its file list, the notice and the title naming its source.
    function showSchemaSet(title) {
        schemasStack.currentIndex = 1
        schemasLoadedSnackbar.open()
        schemaTitle = title
    }

    function loadDefaultSchemas() {
        if (xsdDirFileChooserModel.cdToDefaultSchemaLocation())
            showSchemaSet("Схемы данных по умолчанию")
    }

    function chooseLocalSchemas() {
        if (xsdDirFileChooserModel.showArchiveChooser("xsd"))
            showSchemaSet("Пользовательские схемы данных")
    }

    function downloadSchemas() {
        xsdDirFileChooserModel.downloadSchemas()
    }

    function showErrorLine(filename, lineNum, schema) {
        var position = xmlComponent.focusLine(filename, lineNum)
        xmlTextEdit.setCursorPosition(position)
        xmlTextEdit.errorLine = lineNum
        schemaTextView.setFile(schema)
        schemasStack.currentIndex = 2
    }

    function leftTitle(page) {
        if (page === 1)
            return documentsTitle + " (" + xmlFileChooserModel.fileCount + ")"
        if (page === 2)
            return documentsTitle + " <font color=\"#9e9e9e\">(</font>"
                    + "<font color=\"#ef5350\">" + validationErrorModel.invalidFileCount + "</font>"
                    + "<font color=\"#9e9e9e\">/" + validationErrorModel.rowCount + ")</font>"
        return documentsTitle
    }

    Connections {
        target: xmlComponent
        function onHasResultsChanged(val) {
            if (val)
                leftStack.currentIndex = 2
            else if (leftStack.currentIndex === 2)
                leftStack.currentIndex = xmlFileChooserModel.filesSelected ? 1 : 0
        }
        function onFileLoaded() {
            xmlTextEdit.setCursorPosition(0)
            xmlTextEdit.errorLine = -1
        }
    }

    Connections {
        target: xmlFileChooserModel
        function onFilesSelectedChanged(val) {
            if (val)
                leftStack.currentIndex = 1
        }
    }

    Connections {
        target: xsdDirFileChooserModel
        function onDownloadStarted() {
            networkSchemasConnections.enabled = true
            networkDownloadProgressPopup.open()
        }
        function onNetworkError(msg) {
            networkErrorPopup.showError(msg)
        }
    }

    // Completion of a download, switched off by a cancel so that the fallback
    // to the default set changes neither page, notice nor title.
    Connections {
        id: networkSchemasConnections
        objectName: "networkSchemasConnections"
        target: xsdDirFileChooserModel
        enabled: false
        function onDownloadComplete(success) {
            if (success)
                mainView.showSchemaSet("Схемы данных с веб-ресурса РСТ")
            networkDownloadProgressPopup.close()
        }
    }

    Row {
        anchors.fill: parent

        Item {
            id: leftSplit
            objectName: "leftSplit"
            width: mainView.width / 2 - 1
            height: parent.height

            PaneTitleBar {
                id: leftSplitTitle
                objectName: "leftSplitTitle"
                anchors.top: parent.top
                width: parent.width
                title: mainView.leftTitle(leftStack.currentIndex)

                OutlinedButton {
                    id: chooseDocumentsButton
                    objectName: "chooseDocumentsButton"
                    // Centred in the title row beside taller neighbours.
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    height: 30
                    text: "Выбрать документы"
                    visible: leftStack.currentIndex !== 0
                    onClicked: mainView.chooseNewDocuments()
                }

                ErrorSortControl {
                    id: errorSortControl
                    objectName: "errorSortControl"
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    view: errorView
                    visible: leftStack.currentIndex === 2
                    onSortAlphabetically: errorView.sortErrosFirst = false
                    onSortInvalidFirst: errorView.sortErrosFirst = true
                }
            }

            StackLayout {
                id: leftStack
                objectName: "leftStack"
                anchors.top: leftSplitTitle.bottom
                width: parent.width
                height: parent.height - theme.paneTitleBarHeight
                currentIndex: 0

                DocumentSelectPane {
                    id: documentSelectPane
                    objectName: "documentSelectPane"
                    onOpenXmlFileChooser: xmlFileChooserModel.showFileChooser("xml")
                    onDropEvent: function(urls) { xmlFileChooserModel.dropXmlFiles(urls) }
                }

                FileListPane {
                    id: xmlFileListPane
                    objectName: "xmlFileListPane"
                    model: xmlFileChooserModel
                    address: xmlFileChooserModel.displayPath
                    onSelectFile: function(filename) { xmlComponent.setXml(filename) }
                }

                ValidationErrorPane {
                    id: errorView
                    objectName: "errorView"
                    model: validationErrorModel
                    pwd: xmlFileChooserModel.displayPath
                    onSelectFile: function(filename) {
                        if (xmlComponent.fileName !== filename)
                            xmlComponent.setXml(filename)
                    }
                    onFocusLine: function(filename, lineNum, schema) {
                        mainView.showErrorLine(filename, lineNum, schema)
                    }
                }
            }
        }

        Rectangle {
            id: splitDivider
            objectName: "splitDivider"
            width: 2
            height: parent.height
            color: theme.dividerBoldColor
        }

        Item {
            id: rightSplit
            objectName: "rightSplit"
            width: mainView.width / 2 - 1
            height: parent.height

            // Share of the column's height given to the document part.
            property real textEditShare: 0.75
            readonly property bool showingLargeTextEdit: textEditCol.height > height / 2

            function switchPropotion() {
                if (!textEditCol.visible)
                    return
                var quarter = height / 4
                textEditShare = textEditCol.height > quarter ? 0.25 : 0.75
            }

            Item {
                id: textEditCol
                objectName: "textEditCol"
                anchors.top: parent.top
                width: parent.width
                visible: mainView.fileSelected
                height: mainView.fileSelected ? rightSplit.height * rightSplit.textEditShare : 0

                onVisibleChanged: {
                    if (visible)
                        rightSplit.textEditShare = 0.75
                }

                PaneTitleBar {
                    id: textEditTitleBar
                    objectName: "textEditTitleBar"
                    anchors.top: parent.top
                    width: parent.width
                    title: xmlComponent.fileBaseName
                    titleFormat: Text.PlainText
                }

                NumberedTextEdit {
                    id: xmlTextEdit
                    objectName: "xmlTextEdit"
                    anchors.top: textEditTitleBar.bottom
                    width: parent.width
                    height: Math.max(0, parent.height - textEditTitleBar.height)
                    focus: true
                    Component.onCompleted: xmlComponent.mainTextEdit = xmlTextEdit.textEdit
                }
            }

            Item {
                id: schemeSelectCol
                objectName: "schemeSelectCol"
                anchors.top: textEditCol.bottom
                anchors.bottom: parent.bottom
                width: parent.width

                PaneTitleBar {
                    id: schemeSelectTitle
                    objectName: "schemeSelectTitle"
                    anchors.top: parent.top
                    width: parent.width
                    title: mainView.schemaTitle

                    OutlinedButton {
                        id: chooseSchemasButton
                        objectName: "chooseSchemasButton"
                        // Centred in the title row beside taller neighbours.
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        height: 30
                        text: "Выбрать схемы"
                        visible: schemasStack.currentIndex !== 0
                        onClicked: {
                            schemasStack.currentIndex = 0
                            if (rightSplit.showingLargeTextEdit)
                                rightSplit.switchPropotion()
                        }
                    }

                    Button {
                        id: switchProportionButton
                        objectName: "switchProportionButton"
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        flat: true
                        visible: textEditCol.visible
                        implicitWidth: schemeSelectTitle.height * 0.95
                        implicitHeight: schemeSelectTitle.height * 0.95
                        width: Math.min(implicitWidth, parent ? parent.height : implicitWidth)
                        height: width
                        padding: 0
                        display: AbstractButton.IconOnly
                        icon.source: "icons/up_double.svg"
                        icon.color: "transparent"
                        rotation: rightSplit.showingLargeTextEdit ? 0 : 180
                        onClicked: rightSplit.switchPropotion()
                    }
                }

                StackLayout {
                    id: schemasStack
                    objectName: "schemasStack"
                    anchors.top: schemeSelectTitle.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    currentIndex: 1

                    SchemaSelectPane {
                        id: schemePane
                        objectName: "schemePane"
                        onLoadDefaultSchemas: mainView.withSchemaConfirmation(mainView.loadDefaultSchemas)
                        onChooseLocalSchemas: mainView.withSchemaConfirmation(mainView.chooseLocalSchemas)
                        onDownloadSchemas: mainView.withSchemaConfirmation(mainView.downloadSchemas)
                    }

                    FileListPane {
                        id: xsdFileListPane
                        objectName: "xsdFileListPane"
                        model: xsdDirFileChooserModel
                        address: xsdDirFileChooserModel.displayPath
                        interactive: false
                        showItemImage: false
                        itemSpacing: 0
                    }

                    Rectangle {
                        id: schemaTextView
                        objectName: "schemaTextView"

                        property string address: ""

                        function setFile(filename) {
                            schemaTextEdit.setFile(filename)
                            address = filename
                        }

                        color: "#fff"

                        Rectangle {
                            id: schemaAddressBand
                            objectName: "schemaAddressBand"
                            anchors.top: parent.top
                            width: parent.width
                            height: 70
                            color: theme.contentPaneBgColor

                            AddressIndicator {
                                id: schemaAddress
                                objectName: "schemaAddress"
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width
                                text: schemaTextView.address
                            }
                        }

                        Rectangle {
                            id: schemaAddressDivider
                            objectName: "schemaAddressDivider"
                            anchors.top: schemaAddressBand.bottom
                            width: parent.width
                            height: 1
                            color: theme.dividerLightColor
                        }

                        FileLineListView {
                            id: schemaTextEdit
                            objectName: "schemaTextEdit"
                            anchors.top: schemaAddressDivider.bottom
                            anchors.bottom: parent.bottom
                            width: parent.width
                            bgColor: "#fff"
                        }
                    }
                }
            }
        }
    }

    DialogPopup {
        id: noSaveConfirmation
        objectName: "noSaveConfirmation"
        type: DialogPopup.FileInfo
        text: "Сохранить отчет перед открытием\nновых документов?"

        PopupActionButton {
            id: noSaveConfirmationSave
            objectName: "noSaveConfirmationSave"
            text: "Сохранить"
            primary: false
            onClicked: {
                noSaveConfirmation.close()
                if (xmlComponent.saveReportToExcel(xmlFileChooserModel.currentDirectory))
                    mainView.openXmlFileChooser()
            }
        }

        PopupActionButton {
            id: noSaveConfirmationOpen
            objectName: "noSaveConfirmationOpen"
            text: "Открыть новые"
            primary: true
            onClicked: {
                noSaveConfirmation.close()
                mainView.openXmlFileChooser()
            }
        }
    }

    DialogPopup {
        id: noCheckConfirmation
        objectName: "noCheckConfirmation"
        type: DialogPopup.FileInfo
        text: "Вы не проверили файлы на наличие ошибок.\nВсё равно открыть новые документы?"

        PopupActionButton {
            id: noCheckConfirmationOpen
            objectName: "noCheckConfirmationOpen"
            text: "Открыть"
            primary: false
            onClicked: {
                noCheckConfirmation.close()
                mainView.openXmlFileChooser()
            }
        }

        PopupActionButton {
            id: noCheckConfirmationCheck
            objectName: "noCheckConfirmationCheck"
            text: "Проверить"
            primary: true
            onClicked: {
                noCheckConfirmation.close()
                mainView.validate()
            }
        }
    }

    DialogPopup {
        id: newSchemasConfirmation
        objectName: "newSchemasConfirmation"
        type: DialogPopup.FileInfo
        text: "Если вы измените комплект схем,\nнужно будет начать проверку заново"

        // The schema choice waiting for the answer.
        property var callback: null

        PopupActionButton {
            id: newSchemasConfirmationChange
            objectName: "newSchemasConfirmationChange"
            text: "Изменить"
            primary: false
            onClicked: {
                newSchemasConfirmation.close()
                xmlComponent.clearResults()
                var choice = newSchemasConfirmation.callback
                newSchemasConfirmation.callback = null
                if (choice)
                    choice()
            }
        }

        PopupActionButton {
            id: newSchemasConfirmationCancel
            objectName: "newSchemasConfirmationCancel"
            text: "Отмена"
            primary: true
            onClicked: {
                newSchemasConfirmation.close()
                newSchemasConfirmation.callback = null
            }
        }
    }

    ProgressPopup {
        id: networkDownloadProgressPopup
        objectName: "networkDownloadProgressPopup"
        text: "Идет соединение с сайтом"
        value: xsdDirFileChooserModel.networkDownloadProgress
        onCancel: {
            networkSchemasConnections.enabled = false
            xsdDirFileChooserModel.cancelDownload()
            networkDownloadProgressPopup.close()
        }
    }

    DialogPopup {
        id: networkErrorPopup
        objectName: "networkErrorPopup"
        type: DialogPopup.NetworkError
        text: ""

        function showError(msg) {
            text = msg
            open()
        }

        PopupActionButton {
            id: networkErrorRetry
            objectName: "networkErrorRetry"
            text: "Повторить"
            primary: false
            onClicked: {
                xsdDirFileChooserModel.downloadSchemas()
                networkErrorPopup.close()
            }
        }
    }

    Snackbar {
        id: schemasLoadedSnackbar
        objectName: "schemasLoadedSnackbar"
        type: Snackbar.Success
        text: "Выбор схем успешно изменен"
    }
}
