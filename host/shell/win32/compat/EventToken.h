// The event token type of the web view's SDK header, which includes "EventToken.h" by that
// spelling: mingw-w64 ships the header in lower case, or not at all.
#pragma once

#if __has_include(<eventtoken.h>)
#include <eventtoken.h>
#endif

#ifndef __eventtoken_h__
#ifndef EVENT_REGISTRATION_TOKEN_DEFINED
#define EVENT_REGISTRATION_TOKEN_DEFINED
typedef struct EventRegistrationToken {
  __int64 value;
} EventRegistrationToken;
#endif
#endif
