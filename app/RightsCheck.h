// RightsCheck: the tests an operation runs first, showing the refusal when the logged-in operator
// may not go on.
#pragma once

#include <QString>

struct Session;

// False, after showing "您没有此权限！", when the logged-in operator lacks the right.
bool HasRight(const Session& session, const QString& right);

// False, after showing "您不是005操作员没有此功能", unless the logged-in operator is "005".
bool SuperOperatorCheck(const Session& session);
