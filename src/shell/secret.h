#pragma once
// The mail password kept protected at rest: encrypted under a key of the installation that lives
// in a file readable by the owner only, so that a copy of the database alone does not reveal it.
#include <QString>
#include <optional>

namespace shell::secret {

// The key file under the installation root; created (mode 0600) on first use.
QString keyFile();

// The stored form of `clear`: "enc:" + base64(nonce + cipher). An empty text stays empty.
// Nothing when the key cannot be read or made (`error` says why).
std::optional<QString> protect(const QString& clear, QString* error = nullptr);

// The clear text of a stored value. A value without the marker was stored in clear by an earlier
// installation and is returned as it is. Nothing when the value cannot be decrypted.
std::optional<QString> reveal(const QString& stored, QString* error = nullptr);

bool isProtected(const QString& stored);

}  // namespace shell::secret
