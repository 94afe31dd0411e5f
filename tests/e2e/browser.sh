# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Opening a picture in a real browser for the end-to-end tests: headless
# Chromium takes a screenshot of an SVG file at the picture's own size.
# The caller has a scratch folder $WORK and a function fail.

# Skips the test (status 77) on a machine without Chromium.
need_browser() {
  command -v chromium >/dev/null || { echo "no chromium here (tools/run-tests installs it): skipped"; exit 77; }
}

# browser_screenshot SVG WIDTH HEIGHT PNG. A fresh profile in the scratch
# folder: nothing of a user's browser is read or left behind, and the
# screenshot stays out of the repository.
browser_screenshot() {
  local svg=$1 width=$2 height=$3 png=$4 log
  log=$(mktemp "$WORK/chromium-XXXXXX.log")
  if ! timeout 100 chromium --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --hide-scrollbars --user-data-dir="$WORK/profile" --window-size="$width,$height" \
    --screenshot="$png" "file://$(readlink -f "$svg")" >"$log" 2>&1; then
    cat "$log" >&2
    fail "chromium did not take the screenshot of $svg"
  fi
  [[ -s $png ]] || fail "no screenshot of $svg"
}
