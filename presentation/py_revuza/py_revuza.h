// Shared declarations of the presentation module that its generated wrapper
// code includes.
#pragma once

#include "PyM_revuza_148E3D00.h"
#include "py_drawing_records.h"
#include "py_protocol_hosts.h"
#include "py_wrappers.h"
