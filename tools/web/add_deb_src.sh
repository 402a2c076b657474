#!/usr/bin/env bash
# add_deb_src.sh -- lets apt fetch Debian source packages: writes deb-src entries for the Debian archive
# and suites that apt already uses into a file of their own in sources.list.d, and refreshes the lists.
# Does nothing when that file is there or apt already knows zlib's source package (a deb-src entry).
set -euo pipefail
if [ -f /etc/apt/sources.list.d/vodod-pilko-web-src.sources ] ||
   apt-cache showsrc zlib 2>/dev/null | grep -q '^Package:'; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
target=/etc/apt/sources.list.d/vodod-pilko-web-src.sources
# The binary entries apt uses, one "URI|suites|components|signed-by" line each; only the Debian archive's
# own entries (signed by its keyring or served from a debian path) are mirrored, the security archive
# excepted.
entries=$(python3 - <<'PY'
import glob, os, re
out = []
def add(uri, suites, comps, signed):
    # The security archive is left out: its source pool is not served by every mirror, and the
    # libraries' sources from the release itself are what the web build needs.
    if "security" in uri:
        return
    if "debian" in uri and (not signed or "debian-archive-keyring" in signed or "debian" in signed):
        out.append("|".join([uri, " ".join(suites), " ".join(comps), signed]))
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    if os.path.basename(path) == "vodod-pilko-web-src.sources":
        continue
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line:
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        for uri in fields.get("uris", "").split():
            add(uri, fields.get("suites", "").split(), fields.get("components", "").split(),
                fields.get("signed-by", ""))
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    if not os.path.exists(path):
        continue
    for line in open(path):
        line = line.split("#", 1)[0].strip()
        m = re.match(r"deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s*(.*)", line)
        if m:
            opts = m.group(1) or ""
            signed = re.search(r"signed-by=(\S+?)[\s\]]", opts + " ")
            add(m.group(2), [m.group(3)], m.group(4).split(), signed.group(1) if signed else "")
print("\n".join(out))
PY
)
if [ -z "$entries" ]; then
  echo "add_deb_src.sh: apt uses no Debian archive entry to copy as deb-src; add one by hand" >&2
  exit 1
fi
{
  echo "# Debian source packages for the web build's libraries (written by tools/web/add_deb_src.sh)"
  while IFS='|' read -r uri suites comps signed; do
    echo
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $suites"
    echo "Components: $comps"
    [ -n "$signed" ] && echo "Signed-By: $signed"
  done <<<"$entries"
} | "${SUDO[@]}" tee "$target" >/dev/null
echo "Added the Debian source archive to apt ($target); refreshing the package lists..."
"${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 update >/dev/null
