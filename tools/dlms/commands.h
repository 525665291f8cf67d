// The subcommands of dlms. Each takes the arguments after its name and returns the exit status;
// failures are thrown as ToolError.
#pragma once

#include <string>
#include <vector>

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

// A key from its option or, when absent, from the environment variable; a warning on standard
// error when it looks typed as ASCII. The key itself is never printed.
std::string KeyArgument(const std::string &optionValue, const char *environment, const std::string &what);

} // namespace dlmstool
