/*
 * Words the start-up texts and turns a second instance away with a message box.
 */
#include "app/start_sequence.h"

#include "platform/application.h"

namespace hx {

std::string SecondInstanceMessage()
{
    // Starting from a std::string lets + join the parts; two bare literals cannot be added.
    return std::string("「") + kApplicationTitle + "」は、既に起動されています。";
}

bool RefuseSecondInstance(InstanceLockState lock)
{
    if (lock != InstanceLockState::TakenByAnother)
        return false;
    application().MessageBox(SecondInstanceMessage(), kApplicationTitle, MessageIcon::Information);
    return true;
}

std::string StartRecordText(int major, int minor, int revision)
{
    return "Version " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision) +
           " 起動しました";
}

} // namespace hx
