#pragma once
// The grid adapter of the windows lives with the components; this name stays for the windows that
// include it.
#include "components/modelo_cds.h"
#include "session/clientdataset.h"
