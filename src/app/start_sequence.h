#pragma once
// The parts of the start-up sequence that need no window: the single-instance refusal and the
// text of the start record.
#include "platform/instance_lock.h"

#include <string>

namespace hx {

// "「HX 今日の分析」は、既に起動されています。"
std::string SecondInstanceMessage();

// When another instance holds the lock, shows the second-instance message (information icon, the
// application title as its title) through application() and returns true: the program must then
// end at once, logging nothing. False otherwise; a lock that could not be taken does not stop the
// program (the caller logs why).
bool RefuseSecondInstance(InstanceLockState lock);

// "Version major.minor.revision 起動しました", each number plain decimal.
std::string StartRecordText(int major, int minor, int revision);

} // namespace hx
