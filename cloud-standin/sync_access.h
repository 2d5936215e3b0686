// The auth mode's decisions on the shared collections TESSALY/{company}/SYNC_*, the same as the
// repository's firestore.rules:
//   - a caller without a valid ID token: 401 UNAUTHENTICATED;
//   - a caller whose uid has no TESSALY/{company}/SYNC_MEMBERS/{uid} document: 403;
//   - members read any SYNC_* document of their company; they create and update SYNC_DESIGNS
//     and SYNC_RECORDS documents only with syncTime set to the server's time (an
//     updateTransforms entry setToServerValue REQUEST_TIME), create SYNC_BACKDROPS documents
//     (never change them), create and update SYNC_CONFIG; nothing else (SYNC_MEMBERS, other
//     SYNC_* collections, deeper paths, any delete): 403 PERMISSION_DENIED.
// Other paths are left as they are without the auth mode.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "firestore_writes.h"
#include "result.h"

namespace tessaly::standin {

// Who calls: the uid of a valid token, or why there is none.
struct SyncCaller {
  std::optional<std::string> uid;
  std::string refusal;  // when uid is empty: why the token was not taken ("" = none sent)
};

// Whether a member document exists, given its path.
using MemberLookup = std::function<Result<bool>(const std::string& member_path)>;

// Whether a document or collection path lies under TESSALY/{company}/SYNC_*.
bool is_sync_path(const std::string& path);

Status check_sync_read(const std::string& collection_path, const SyncCaller& caller,
                       const MemberLookup& is_member);
Status check_sync_write(const DocumentWrite& write, bool exists, const SyncCaller& caller,
                        const MemberLookup& is_member);

}  // namespace tessaly::standin
