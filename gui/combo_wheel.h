// The mouse wheel on a combo box: it turns the value only while the box has
// the focus, as on the desktop this tool's operators come from.
#pragma once

class QComboBox;

namespace maskcheck {

// The wheel neither gives `combo` the focus nor, while the box lacks it,
// changes its value; the notch goes on to the box's parent instead.
void WheelOnlyWhenFocused(QComboBox* combo);

}  // namespace maskcheck
