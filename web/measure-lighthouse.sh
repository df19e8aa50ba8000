#!/usr/bin/env bash
# Not a test: Lighthouse's scores of the built site served as ./dev.sh web serves it, on its
# mobile profile (a slow phone on a slow network) and on its desktop one. Lighthouse comes
# pinned through npx, outside the lock file: it is large and CI does not run it.
#
#   web/measure-lighthouse.sh [SITE_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=${1:-$here/../build-web/site}
out=$(mktemp -d)
python3 "$here/serve-site.py" "$site" 0 > "$out/server.log" &
server=$!
trap 'kill $server' EXIT
for _ in $(seq 50); do grep -q http "$out/server.log" && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$out/server.log")
for profile in mobile desktop; do
    preset=()
    [ "$profile" = desktop ] && preset=(--preset=desktop)
    CHROME_PATH=${MORILO_CHROMIUM:-/usr/bin/chromium} npx --yes lighthouse@12.2.3 "$url" "${preset[@]}" \
        --chrome-flags="--headless --no-sandbox" --output=json --output-path="$out/$profile.json" \
        --only-categories=performance,accessibility,best-practices,seo --quiet
    node -e '
        const r = require(process.argv[1]);
        const scores = Object.values(r.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`);
        const a = r.audits;
        console.log(`${process.argv[2]}: ${scores.join(", ")}; LCP ${a["largest-contentful-paint"].displayValue},`
            + ` TBT ${a["total-blocking-time"].displayValue}, FCP ${a["first-contentful-paint"].displayValue}`);
        for (const [id, audit] of Object.entries(a)) {
            if (audit.score !== null && audit.score < 0.9 && audit.scoreDisplayMode === "binary") console.log(`  failed: ${id}`);
        }' "$out/$profile.json" "$profile"
done
