import QtQuick 2.15
import QtQuick.Controls 2.15

// The about box: release date, version and the way to the user manual.
Popup {
    id: popup

    signal requestUserManual()

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: 380
    padding: 0
    bottomPadding: 12

    background: Rectangle {
        color: "#fff"
        radius: 10
    }

    contentItem: Rectangle {
        color: "white"
        radius: 10
        implicitHeight: content.implicitHeight

        Column {
            id: content
            width: parent.width

            Item {
                width: parent.width
                height: 46

                Image {
                    x: 15
                    anchors.verticalCenter: parent.verticalCenter
                    height: 20
                    sourceSize.height: 20
                    fillMode: Image.PreserveAspectFit
                    source: "icons/logo_KX_dark.svg"
                }

                Button {
                    objectName: "aboutCloseButton"
                    width: 30
                    height: 30
                    anchors.right: parent.right
                    anchors.rightMargin: 5
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 0
                    horizontalPadding: 0
                    flat: true
                    background: Rectangle {
                        color: "transparent"
                    }
                    contentItem: Item {
                        Image {
                            anchors.fill: parent
                            anchors.margins: 5
                            sourceSize.width: width
                            sourceSize.height: height
                            source: "icons/close_info.svg"
                        }
                    }
                    onClicked: popup.close()
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: "lightgrey"
            }

            Column {
                x: 15
                width: parent.width - 30

                Item {
                    width: 1
                    height: 24
                }

                Grid {
                    columns: 2
                    columnSpacing: 30

                    Text {
                        text: "Дата выпуска"
                        color: "#666"
                        font: fonts.addressRowText
                    }
                    Text {
                        objectName: "releaseDateText"
                        text: appReleaseDate
                        textFormat: Text.PlainText
                        color: "#212121"
                        font: fonts.addressRowText
                    }
                    Text {
                        text: "Версия"
                        color: "#666"
                        font: fonts.addressRowText
                    }
                    Text {
                        objectName: "versionText"
                        text: appVersion
                        textFormat: Text.PlainText
                        color: "#212121"
                        font: fonts.addressRowText
                    }
                }

                Item {
                    width: 1
                    height: 24
                }

                OutlinedButton {
                    objectName: "userManualButton"
                    width: parent.width
                    height: 36
                    buttonLRPadding: 16
                    iconSource: "icons/question.svg"
                    text: "Открыть руководство к пользованию"
                    buttonTextFont: fonts.windowTitle
                    onClicked: popup.requestUserManual()
                }
            }
        }
    }
}
