/*
 * Holds the one shared ProgramState, built on the first call.
 */
#include "app/program_state.h"

namespace hx {

ProgramState& program()
{
    static ProgramState state;
    return state;
}

} // namespace hx
