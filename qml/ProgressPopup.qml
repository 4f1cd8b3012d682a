import QtQuick 2.15
import QtQuick.Controls 2.15

// Message box with a progress bar and a cancel button. It never closes itself: its
// user closes it after `cancel` and on completion.
DialogPopup {
    id: popup

    property real value: 0
    signal cancel()

    iconEnabled: false
    defaultAction: function() { popup.cancel() }

    Column {
        width: parent ? parent.width : 0
        spacing: 10

        ProgressBar {
            id: bar
            objectName: "progressBar"
            width: parent.width
            height: theme.progressBarHeight
            from: 0
            to: 1
            value: popup.value
            padding: 0

            background: Rectangle {
                implicitHeight: theme.progressBarHeight
                color: theme.progressBarBgColor
                radius: theme.progressBarRadius
            }

            // The fill is the track's own rounded shape cut off at the reached share,
            // so its left end is rounded like the track and its right end is straight.
            contentItem: Item {
                implicitHeight: theme.progressBarHeight

                Item {
                    id: fillClip
                    objectName: "progressFill"
                    height: parent.height
                    width: 0
                    clip: true

                    Rectangle {
                        width: bar.width
                        height: parent.height
                        radius: theme.progressBarRadius
                        color: theme.progressBarFillColor
                    }
                }

                // A growing fill moves smoothly; a shrinking one jumps.
                readonly property real targetWidth: bar.visualPosition * bar.width
                onTargetWidthChanged: {
                    if (targetWidth > fillClip.width) {
                        growth.to = targetWidth
                        growth.restart()
                    } else {
                        growth.stop()
                        fillClip.width = targetWidth
                    }
                }

                NumberAnimation {
                    id: growth
                    target: fillClip
                    property: "width"
                    duration: 150
                    easing.type: Easing.InOutQuad
                }
            }
        }

        PopupActionButton {
            objectName: "progressCancelButton"
            width: parent.width
            primary: true
            text: "Отменить"
            onClicked: popup.cancel()
        }
    }
}
