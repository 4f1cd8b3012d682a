import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Flat button with an optional 20 x 20 icon before its caption. The paddings and the
// row's spacing leave buttonLRPadding on both sides of the caption, and
// buttonLRPadding - 4 before an icon.
Button {
    id: control

    property var iconSource: undefined
    property color textColor: "black"
    property font buttonTextFont: fonts.buttonText
    property int buttonLRPadding: 10

    readonly property bool hasIcon: iconSource !== undefined

    flat: true
    // The fills follow the pointer also where the platform turns hover effects off.
    hoverEnabled: true
    leftPadding: hasIcon ? buttonLRPadding - 11 : buttonLRPadding - 7
    rightPadding: buttonLRPadding - 7

    contentItem: RowLayout {
        spacing: 7

        Item {
            Layout.fillWidth: true
        }

        Image {
            objectName: "buttonIcon"
            visible: control.hasIcon
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            Layout.alignment: Qt.AlignVCenter
            sourceSize.width: 20
            sourceSize.height: 20
            source: control.hasIcon ? control.iconSource : ""
        }

        Text {
            objectName: "buttonCaption"
            Layout.alignment: Qt.AlignVCenter
            text: control.text
            color: control.textColor
            font: control.buttonTextFont
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
