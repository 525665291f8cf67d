// SPDX-License-Identifier: MIT
// The subcommands of dlms. Each takes the arguments after its name and returns the exit status;
// failures are thrown as ToolError.
#pragma once

#include <string>
#include <vector>

#include "tools/common/options.h"
#include "tools/dlms/frame_explain.h"

namespace dlmstool {

using Args = std::vector<std::string>;

int Xml2Pdu(const Args &args);
int Pdu2Xml(const Args &args);
int ExplainCommand(const Args &args);
int CipherCommand(const Args &args);
int DecipherCommand(const Args &args);
int WrapKeyCommand(const Args &args);
int ReadCommand(const Args &args);
int ExchangeCommand(const Args &args);
int SetCommand(const Args &args);
int ActionCommand(const Args &args);
int ObjectsCommand(const Args &args);

// A key from its option or, when absent, from the environment variable, as 32 upper-case hexadecimal
// digits; a warning on standard error when it looks typed as ASCII, a ToolError naming the option
// and the length when it is not 16 bytes. The key itself is never printed.
// With --ek/--ak (or DLMS_EK/DLMS_AK) given: a function that deciphers a glo-, ded- or general-glo-
// ciphered APDU with them (and --systitle, or the APDU's own); else nothing.
Decipherer DecipherWith(const Options &options);

std::string KeyArgument(const std::string &optionValue, const char *environment, const std::string &what);

} // namespace dlmstool
