// The element model in one include: elements, containers, their JSON writer.
//
// Owns: nothing of its own. Calls: elements.h, module.h, json_writer.h.
#pragma once

#include "parser/model/elements.h"
#include "parser/model/json_writer.h"
#include "parser/model/list.h"
#include "parser/model/module.h"
