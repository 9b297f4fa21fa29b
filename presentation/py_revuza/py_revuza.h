// Shared declarations of the presentation module that its generated wrapper
// code includes.
#pragma once

#include "py_protocol_hosts.h"
#include "py_wrappers.h"
