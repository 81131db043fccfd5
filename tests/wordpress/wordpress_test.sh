#!/usr/bin/env bash
# The WordPress theme in WordPress itself. Makes a design with pagimar-cli, then starts a
# throwaway MariaDB (own data folder, a socket and no network) and a copy of Debian's
# WordPress served by PHP's built-in server on 127.0.0.1, installs the site, installs the
# theme zip through WordPress's own theme installer and activates it, and checks:
#   - the front page and the sample post answer 200, and WordPress's debug log has nothing
#     from the theme (no PHP warning, notice or deprecation, no misuse of a WordPress call);
#   - in headless Chromium at 1000 pixels the blocks sit on their designed pixels, their
#     background the block colour at the designed opacity and nothing else of them
#     translucent; every text of the blocks (the post, its date and comment, the profile) is
#     opaque, in the design's colour and font stack, at "Tamanho do Texto", and reads at 4.5:1
#     or better over its block whatever the picture below (the design is a dark one); the
#     sample post is in the posts block, the title picture is at 0,0, loaded eagerly and
#     first (WordPress left it without loading="lazy"), and the page's background is the strip
#     repeated down;
#   - at 390 pixels nothing scrolls sideways and the blocks follow the picture;
#   - WordPress's block library, as the site editor uses it, takes every block of the
#     templates, parts and pattern as valid.
# Everything it starts is stopped by process id and its folder removed, also on failure.
#
# Usage: wordpress_test.sh PAGIMAR_CLI
# Exit 0 on success, 1 on failure, 77 (skipped) when WordPress, MariaDB, PHP or Chromium is
# not installed. PAGIMAR_WORDPRESS_SCREENSHOTS=FOLDER keeps pictures of the front page and of
# the theme list there (wordpress-front.png, wordpress-themes.png); PAGIMAR_KEEP_WORK=1 keeps
# the work folder of a failed run.
set -euo pipefail

cli=${1:?usage: wordpress_test.sh PAGIMAR_CLI}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wordpress=/usr/share/wordpress
mariadbd=/usr/sbin/mariadbd
chromium=/usr/bin/chromium

skip() {
  echo "SKIPPED: $* is not installed" >&2
  exit 77
}
[ -f "$wordpress/wp-settings.php" ] || skip "WordPress (Debian package wordpress)"
[ -x "$mariadbd" ] && command -v mariadb-install-db >/dev/null && command -v mariadb-admin >/dev/null ||
  skip "MariaDB (Debian package mariadb-server)"
command -v php >/dev/null || skip "PHP (Debian package php-cli)"
php -r 'exit(extension_loaded("mysqli") ? 0 : 1);' || skip "PHP's MySQL driver (Debian package php-mysql)"
[ -x "$chromium" ] || skip "Chromium (Debian package chromium)"

started=$SECONDS
work=$(mktemp -d "${TMPDIR:-/tmp}/pagimar-wordpress.XXXXXX")
pids=()

stop() { # PID: asks, waits up to ten seconds, then insists
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$?
  local pid
  for pid in "${pids[@]}"; do
    stop "$pid"
  done
  wait 2>/dev/null || true
  if [ "$status" -ne 0 ] && [ -n "${PAGIMAR_KEEP_WORK:-}" ]; then
    echo "work folder kept: $work" >&2
  else
    rm -rf "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

wait_for() { # SECONDS COMMAND...: retries the command until it succeeds
  local tries=$(($1 * 5))
  shift
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

# ---- the design: pagimar-cli on a layout picture, as a person would export it ----
# A dark one: light text on dark blocks that let the picture through, in the serif stack.
title="Meu Blog"
slug=meu-blog # the slug WordPress makes of the theme's name
tagline="Um blog desenhado no Pagimar"
mkdir -p "$work/design"
cp "$here/layout.jpg" "$work/design/layout.jpg"
"$cli" --set titulopag="$title" --set comfundo=1 --set TextSize=14 --set LinkSub=1 \
  --set Infin_Mens=0 --set AltMens=250 --set LarMens=400 --set HorMen=20 --set VerMen=320 \
  --set Infin_Perfil=1 --set LarPerfil=200 --set HorPerfil=560 --set VerPerfil=150 \
  --set Opaco=70 --set BordaTipo=3 --set BorderHex='#336699' --set TextHex='#EEEEEE' \
  --set LinkHex='#FFCC66' --set BackgroundHex='#14202A' --set BlockHex='#202020' \
  --set TextFont=serifa \
  --export wordpress="$work/design/tema.zip" "$work/design/layout.jpg" >"$work/cli.log" 2>&1 ||
  fail "pagimar-cli could not export the theme"
cat >"$work/design.json" <<EOF
{"slug": "$slug", "tagline": "$tagline", "picture": {"width": 800, "height": 500},
 "posts": {"left": 20, "top": 320, "width": 400, "height": 250},
 "perfil": {"left": 560, "top": 150, "width": 200},
 "opacity": 0.7, "borderStyle": "solid", "borderColor": "#336699", "blockColor": "#202020",
 "textColor": "#EEEEEE", "linkColor": "#FFCC66", "textSize": 14,
 "fontFamily": "Georgia, \"Times New Roman\", Times, serif"}
EOF

# ---- MariaDB: its own data folder and socket, no network at all ----
user=$(id -un)
socket="$work/mariadb.sock"
mariadb-install-db --no-defaults --datadir="$work/db" --user="$user" \
  --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
  >"$work/mariadb-install.log" 2>&1 || fail "mariadb-install-db failed"
"$mariadbd" --no-defaults --datadir="$work/db" --socket="$socket" --skip-networking \
  --pid-file="$work/mariadb.pid" --user="$user" --skip-log-bin --skip-name-resolve \
  --innodb-buffer-pool-size=32M --innodb-flush-log-at-trx-commit=0 \
  --log-error="$work/mariadb.log" >/dev/null 2>&1 &
pids+=($!)
wait_for 60 mariadb-admin --no-defaults --socket="$socket" -uroot ping ||
  fail "MariaDB did not start"
mariadb --no-defaults --socket="$socket" -uroot \
  -e "CREATE DATABASE wordpress CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci" ||
  fail "the database could not be made"

# ---- the site: a copy of Debian's WordPress with its own configuration ----
# Following the links: Debian links some of its files to other packages by relative paths.
cp -RL "$wordpress" "$work/wp"
rm -f "$work/wp/wp-config.php" # Debian's, which reads /etc/wordpress
mkdir -p "$work/content/themes" "$work/content/plugins" "$work/content/mu-plugins" \
  "$work/content/uploads"
cp "$here/probe.mu.php" "$work/content/mu-plugins/pagimar-sonda.php"
cp "$here/login.php" "$work/wp/pagimar-entrar.php"
cp "$here/blocks.php" "$work/wp/pagimar-blocos.php"
# The port is free when asked; the server takes it right after, before the slow install,
# so that no other test running meanwhile can be given it first.
port=$(php -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);')
url="http://127.0.0.1:$port"
cat >"$work/wp/wp-config.php" <<EOF
<?php
define( 'DB_NAME', 'wordpress' );
define( 'DB_USER', 'root' );
define( 'DB_PASSWORD', '' );
define( 'DB_HOST', 'localhost:$socket' );
define( 'DB_CHARSET', 'utf8mb4' );
define( 'DB_COLLATE', '' );
define( 'AUTH_KEY', 'pagimar-test-auth' );
define( 'SECURE_AUTH_KEY', 'pagimar-test-secure-auth' );
define( 'LOGGED_IN_KEY', 'pagimar-test-logged-in' );
define( 'NONCE_KEY', 'pagimar-test-nonce' );
define( 'AUTH_SALT', 'pagimar-test-auth-salt' );
define( 'SECURE_AUTH_SALT', 'pagimar-test-secure-auth-salt' );
define( 'LOGGED_IN_SALT', 'pagimar-test-logged-in-salt' );
define( 'NONCE_SALT', 'pagimar-test-nonce-salt' );
\$table_prefix = 'wp_';
define( 'WP_HOME', '$url' );
define( 'WP_SITEURL', '$url' );
define( 'WP_CONTENT_DIR', '$work/content' );
define( 'WP_CONTENT_URL', '$url/wp-content' );
define( 'WP_DEBUG', true );
define( 'WP_DEBUG_LOG', '$work/debug.log' );
define( 'WP_DEBUG_DISPLAY', false );
define( 'AUTOMATIC_UPDATER_DISABLED', true );
define( 'WP_AUTO_UPDATE_CORE', false );
define( 'WP_HTTP_BLOCK_EXTERNAL', true );
define( 'DISABLE_WP_CRON', true );
define( 'FS_METHOD', 'direct' );
define( 'PAGIMAR_SONDA', '$here/probe.html' );
if ( ! defined( 'ABSPATH' ) ) {
	define( 'ABSPATH', __DIR__ . '/' );
}
require_once ABSPATH . 'wp-settings.php';
EOF

PAGIMAR_WP_CONTENT="$work/content" php -S "127.0.0.1:$port" -t "$work/wp" "$here/router.php" \
  >"$work/php-server.log" 2>&1 &
pids+=($!)

php "$here/site.php" install "$work/wp" "$url" >"$work/install.log" 2>&1 ||
  fail "WordPress could not be installed"
single=$(php "$here/site.php" theme "$work/wp" "$url" "$work/design/tema.zip" "$slug" \
  2>"$work/theme-install.log") || fail "the theme could not be installed and activated"

wait_for 30 curl -sf -o /dev/null "$url/readme.html" || fail "PHP's server did not start"

# ---- the pages answer ----
for page in "$url/" "$single"; do
  code=$(curl -s -o "$work/page.html" -w '%{http_code}' "$page")
  [ "$code" = 200 ] || fail "$page answered $code"
  grep -q "/wp-content/themes/$slug/style.css" "$work/page.html" ||
    fail "$page does not load the theme's style sheet"
done
code=$(curl -s -o "$work/strip.jpg" -w '%{http_code}' \
  "$url/wp-content/themes/$slug/assets/images/1image_fnd.jpg")
[ "$code" = 200 ] && cmp -s "$work/strip.jpg" "$work/design/images/1image_fnd.jpg" ||
  fail "the theme's strip is not served as the design wrote it"

# ---- the pages in a browser ----
cat >"$work/wp/pagimar-quadros.html" <<EOF
<!DOCTYPE html>
<html><body style="margin:0">
<iframe name="front-phone" src="/?sonda=1" style="display:block;border:0;width:390px;height:844px"></iframe>
<script>addEventListener('message', function (e) {
  var bar = e.data.indexOf('|');
  document.documentElement.setAttribute('data-probe-' + e.data.substring(0, bar), e.data.substring(bar + 1));
});</script>
</body></html>
EOF
# Headless Chromium, with every name but the loopback address unresolved: WordPress's pages
# point at outside addresses (avatars, for one) that the test must not reach.
browser() { # NAME WIDTH URL [chromium options...]: its output in NAME.html
  local name=$1 width=$2 page=$3
  shift 3
  local sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox) # Chromium refuses its sandbox as root
  timeout 90 "$chromium" --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --disable-dev-shm-usage "${sandbox[@]}" \
    --host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE 127.0.0.1" \
    --user-data-dir="$work/chromium-$name" --window-size="$width,900" \
    --virtual-time-budget=5000 "$@" "$page" >"$work/$name.html" 2>/dev/null
}
mkdir -p "$work/shots"
browser front 1000 "$url/?sonda=1" --dump-dom &
front=$!
browser single 1000 "$single?sonda=1" --dump-dom &
single_run=$!
browser frames 1100 "$url/pagimar-quadros.html" --dump-dom &
frames=$!
browser front-shot 1000 "$url/" --hide-scrollbars --screenshot="$work/shots/wordpress-front.png" &
front_shot=$!
browser themes-shot 1200 "$url/pagimar-entrar.php" --hide-scrollbars \
  --screenshot="$work/shots/wordpress-themes.png" &
themes_shot=$!
# WordPress's own block library parses the theme's templates, parts and pattern as the site
# editor does.
browser blocks 1000 "$url/pagimar-blocos.php" --dump-dom &
blocks=$!
for run in $front $single_run $frames $front_shot $themes_shot $blocks; do
  wait "$run" || fail "headless Chromium failed"
done

php "$here/check.php" "$work/design.json" "$work/front.html" "$work/single.html" \
  "$work/frames.html" "$work/blocks.html" || fail "the theme does not look as designed in WordPress"

# axe-core judges WordPress's front page with the theme, at a desktop's width and a phone's; its
# findings are kept beside the test's build folder when it finds any.
judges="$here/../judges"
[ -d "$judges/node_modules/axe-core" ] ||
  fail "the judges' npm packages are not installed (scripts/install-deps.sh runs npm ci)"
node "$judges/axe_check.mjs" --url "$url/" "$PWD/wordpress-axe" ||
  fail "axe-core found the violations above on WordPress's front page"

# WordPress says nothing about the theme, from its installation to the last page: PHP's
# messages name the theme's files, and WordPress says "deprecated" or "incorrectly" when a
# theme misuses it.
if grep -E "themes/$slug/|$slug|is <strong>deprecated</strong>|called <strong>incorrectly</strong>|comments\.php" \
  "$work/debug.log" >&2; then
  fail "WordPress logged the lines above while serving the theme"
fi
if [ -s "$work/debug.log" ]; then
  echo "WordPress's own messages (not the theme's):" >&2
  sort "$work/debug.log" | uniq -c | sort -rn | head -n 20 >&2
fi

if [ -n "${PAGIMAR_WORDPRESS_SCREENSHOTS:-}" ]; then
  mkdir -p "$PAGIMAR_WORDPRESS_SCREENSHOTS"
  cp "$work/shots/wordpress-front.png" "$work/shots/wordpress-themes.png" \
    "$PAGIMAR_WORDPRESS_SCREENSHOTS/"
fi
echo "the theme $slug works in WordPress $(php -r "include '$wordpress/wp-includes/version.php'; echo \$wp_version;") ($((SECONDS - started)) s)"
