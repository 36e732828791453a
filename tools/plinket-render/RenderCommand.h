#pragma once

#include "RenderOptions.h"

// Does what the options ask and returns the exit code. Throws RenderError for
// anything the user has to fix; by then nothing has been written.
int runRenderCommand (const RenderOptions& options);
