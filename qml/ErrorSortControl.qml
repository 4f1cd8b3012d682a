import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtGraphicalEffects 1.15

// Sort button of the results; its popup offers the two orders of the cards.
Button {
    id: errorSortControl
    objectName: "errorSortControl"

    // The item that the popup is placed in and parented to (the results pane).
    required property var view
    property string sortMethod: "inv_first"

    signal sortInvalidFirst()
    signal sortAlphabetically()

    onSortMethodChanged: {
        if (sortMethod === "inv_first")
            sortInvalidFirst()
        else
            sortAlphabetically()
    }

    topPadding: 4
    bottomPadding: 4
    leftPadding: 5
    rightPadding: 5
    Layout.alignment: Qt.AlignVCenter
    Layout.maximumWidth: implicitWidth
    Layout.maximumHeight: implicitHeight
    enabled: !sortPopup.visible

    background: Rectangle {
        radius: 3
        color: errorSortControl.hovered ? "#f5f5f5"
                                        : (sortPopup.visible ? Qt.rgba(0, 0, 0, 0.12) : "white")
    }

    contentItem: Item {
        implicitWidth: 33
        implicitHeight: 30

        Image {
            anchors.fill: parent
            source: "icons/sort.svg"
            sourceSize.width: 33
            sourceSize.height: 30
        }
    }

    onClicked: sortPopup.open()

    Popup {
        id: sortPopup
        objectName: "sortPopup"
        parent: errorSortControl.view
        width: 230
        x: errorSortControl.view ? errorSortControl.view.x + errorSortControl.view.width - width - 10 : 0
        y: errorSortControl.view ? errorSortControl.view.y + 5 : 0
        padding: 18
        modal: false
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        background: Item {
            RectangularGlow {
                anchors.fill: popupBackground
                glowRadius: 5
                spread: 0.2
                color: "#acacac"
                cornerRadius: popupBackground.radius + glowRadius
            }

            Rectangle {
                id: popupBackground
                objectName: "popupBackground"
                anchors.fill: parent
                color: "#fff"
                radius: 5
            }
        }

        contentItem: ListView {
            id: sortEntries
            objectName: "sortEntries"
            implicitWidth: 90
            implicitHeight: contentHeight
            height: contentHeight
            spacing: 5
            interactive: false
            currentIndex: 0

            model: ListModel {
                ListElement { icon: "icons/sort_error.svg"; label: "Сначала с ошибками"; methodId: "inv_first" }
                ListElement { icon: "icons/sort_alphabetical.svg"; label: "По алфавиту"; methodId: "a-z" }
            }

            delegate: Rectangle {
                id: sortEntry
                // Each name carries the order it chooses.
                objectName: "sortEntry_" + model.methodId

                readonly property bool isCurrent: ListView.isCurrentItem

                width: ListView.view.width
                height: 25
                color: "transparent"

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    spacing: 4

                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: sortEntry.height - 7
                        height: width

                        Image {
                            id: entryIcon
                            objectName: "entryIcon"
                            anchors.fill: parent
                            source: model.icon
                            sourceSize.width: width
                            sourceSize.height: height
                            visible: !sortEntry.isCurrent
                        }

                        ColorOverlay {
                            anchors.fill: entryIcon
                            source: entryIcon
                            color: "#ff2875f7"
                            visible: sortEntry.isCurrent
                        }
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.label
                        font: fonts.fileList
                        color: sortEntry.isCurrent ? theme.buttonFilledColor : "#666"
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        sortEntries.currentIndex = index
                        errorSortControl.sortMethod = model.methodId
                    }
                }
            }
        }
    }
}
