#!/usr/bin/env bash
# Serves the web version built by scripts/build-web.sh.
#
#   scripts/serve-web.sh [--port N] [--lan] [--build]
#
# Serves build-web/site/ (or $WEB_BUILD_DIR/site) on http://127.0.0.1:8080/ (--port to change it).
# --lan listens on every network interface instead, so a phone on the same network can open the page at
#       http://<this machine's address>:PORT/ (the addresses are printed).
# --build runs scripts/build-web.sh first.
# Stop with Ctrl-C.
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_ROOT=$(cd "$SCRIPT_DIR/.." && pwd)
SITE=${WEB_BUILD_DIR:-$REPO_ROOT/build-web}/site

die() {
    echo "serve-web: error: $*" >&2
    exit 1
}

port=8080
host=127.0.0.1
build=0
while [[ $# -gt 0 ]]; do
    case "$1" in
    --port)
        [[ $# -ge 2 ]] || die "--port needs a number"
        port=$2
        shift 2
        ;;
    --port=*)
        port=${1#--port=}
        shift
        ;;
    --lan)
        host=0.0.0.0
        shift
        ;;
    --build)
        build=1
        shift
        ;;
    -h | --help)
        sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *) die "unknown option '$1' (try --help)" ;;
    esac
done
[[ $port =~ ^[0-9]+$ ]] && ((port >= 1 && port <= 65535)) || die "port must be a number from 1 to 65535, not '$port'"

if [[ $build -eq 1 ]]; then
    "$SCRIPT_DIR/build-web.sh"
fi
[[ -f $SITE/index.html && -f $SITE/runedash.wasm ]] || die "no site in $SITE; run scripts/build-web.sh first"
command -v python3 >/dev/null 2>&1 || die "python3 not found"

echo "serve-web: http://127.0.0.1:$port/"
if [[ $host == 0.0.0.0 ]]; then
    for addr in $(hostname -I 2>/dev/null); do
        [[ $addr == *:* ]] || echo "serve-web: http://$addr:$port/"
    done
fi
# A static file server with the types the page needs whatever the system's MIME table says (browsers only
# compile WebAssembly while it downloads when it comes as application/wasm), gzip for every client that
# accepts it (a phone downloads about a third of the bytes; each file is compressed once per change and
# kept), and no caching, so a rebuild shows on the next reload.
exec python3 -c '
import functools, gzip, http.server, io, os, sys
site, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
compressed = {}  # path -> (mtime, size, gzipped bytes)
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html",
                      ".css": "text/css", ".data": "application/octet-stream", "": "application/octet-stream"}
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or not os.path.isfile(path):
            return super().send_head()
        st = os.stat(path)
        entry = compressed.get(path)
        if entry is None or entry[:2] != (st.st_mtime_ns, st.st_size):
            with open(path, "rb") as f:
                entry = (st.st_mtime_ns, st.st_size, gzip.compress(f.read(), 9))
            compressed[path] = entry
        body = entry[2]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)
http.server.ThreadingHTTPServer.allow_reuse_address = True
server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=site))
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
' "$SITE" "$host" "$port"
