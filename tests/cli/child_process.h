#pragma once

// Kept for the tests written before the runner moved to tests/support.
#include "cli_command.h"
