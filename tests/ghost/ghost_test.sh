#!/usr/bin/env bash
# The Ghost theme in a real Ghost. Opt-in: it runs only with PAGIMAR_TEST_GHOST=1, since the
# first run installs Ghost from the npm registry (install_ghost.sh, about a quarter of an
# hour, kept in a cache folder for the next runs). Then it:
#   - exports the Ghost theme of three designs with pagimar-cli (tests/judges/export_design.sh:
#     the default one, a dark one, one whose texts hold markup, quotes and template braces);
#   - starts Ghost on 127.0.0.1 with its own SQLite database in a work folder, makes the owner
#     through the setup API, logs in with a session, sets the site's language and makes a
#     published post (a paragraph and a wide picture card);
#   - for each design uploads the theme zip (Ghost must report no error or warning of it),
#     activates it and checks the front page, the post and the About page: status 200, the
#     posts in the posts block, the profile block with the description, the author and the
#     site's navigation, every theme asset they name served; the person's texts escaped, no
#     Handlebars expression of theirs run;
#   - measures those pages in headless Chromium (measure.mjs): at 1000 pixels the blocks
#     within 1 pixel of their designed boxes and their text opaque, at 390 pixels nothing
#     scrolling sideways and the blocks following the picture.
# Ghost is stopped by its process id and the work folder removed, also on failure. Prints how
# long the install, Ghost's start and each design took.
#
# Usage: ghost_test.sh PAGIMAR_CLI
# Exit 0 on success, 1 on failure, 77 (skipped) without PAGIMAR_TEST_GHOST=1 or when Node.js,
# npm, curl, Chromium or the judges' npm packages are not installed.
# PAGIMAR_GHOST_SCREENSHOT=FILE keeps the default design's front page at 1000 pixels there
# (.png or .jpg); PAGIMAR_KEEP_WORK=1 keeps the work folder of a failed run.
set -euo pipefail
if [ "${PAGIMAR_TEST_GHOST:-}" != 1 ]; then
  echo "skipped: set PAGIMAR_TEST_GHOST=1 to install Ghost and check the theme in it"
  exit 77
fi

cli=${1:?usage: ghost_test.sh PAGIMAR_CLI}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
judges=$here/../judges

skip() {
  echo "SKIPPED: $* is not installed" >&2
  exit 77
}
command -v node >/dev/null || skip "Node.js (Debian package nodejs)"
command -v npm >/dev/null || skip "npm (Debian package npm)"
command -v curl >/dev/null || skip "curl (Debian package curl)"
[ -x /usr/bin/chromium ] || skip "Chromium (Debian package chromium)"
[ -d "$judges/node_modules/puppeteer-core" ] ||
  skip "the judges' npm packages (scripts/install-deps.sh runs npm ci in tests/judges)"

seconds() { # since START (from date +%s%N), with a tenth
  awk -v t="$(($(date +%s%N) - $1))" 'BEGIN { printf "%.1f s", t / 1e9 }'
}

start=$(date +%s%N)
# Every run on this machine (of any build folder) shares the Ghost install, and Ghost reads the
# configuration a run writes into it: runs take turns, from the install on.
lock_folder=${XDG_CACHE_HOME:-$HOME/.cache}/pagimar
mkdir -p "$lock_folder"
exec 9>"$lock_folder/ghost-test.lock"
flock 9
ghost=$("$here/install_ghost.sh" | tail -n 1)
[ -f "$ghost/index.js" ] || {
  echo "FAIL: Ghost could not be installed" >&2
  exit 1
}
echo "Ghost in $ghost ($(seconds "$start") to install or find)"

work=$(mktemp -d "${TMPDIR:-/tmp}/pagimar-ghost.XXXXXX")
ghost_pid=
failed=0
cleanup() {
  local status=$?
  # Ghost closes its database and server within a few seconds; after ten it is killed.
  if [ -n "$ghost_pid" ] && kill "$ghost_pid" 2>/dev/null &&
    ! timeout 10 tail --pid="$ghost_pid" -f /dev/null; then
    kill -9 "$ghost_pid" 2>/dev/null || true
  fi
  wait 2>/dev/null || true
  rm -f "$ghost/config.development.json"
  if [ "$status" -ne 0 ] && [ "${PAGIMAR_KEEP_WORK:-0}" = 1 ]; then
    echo "work folder kept: $work" >&2
  else
    rm -rf "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

design=
fail() {
  echo "FAIL${design:+ [$design]}: $*" >&2
  failed=1
}
stop_here() { # a failure the rest cannot go on from
  fail "$*"
  echo "--- Ghost's log (last lines)" >&2
  tail -n 30 "$work/ghost.log" >&2 2>/dev/null || true
  exit 1
}

# ---- the designs, as a person would export them ----
designs=(default dark hostile)
for design in "${designs[@]}"; do
  bash "$judges/export_design.sh" "$cli" "$design" "$work/$design" >/dev/null ||
    stop_here "pagimar-cli could not export the design"
  # Ghost names a theme by its zip's name.
  cp "$work/$design/tema-ghost.zip" "$work/pagimar-$design.zip"
done
design=

# ---- Ghost on 127.0.0.1, its database and content in the work folder ----
port=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => {
  console.log(s.address().port); s.close(); });')
url="http://127.0.0.1:$port"
cp -R "$ghost/content" "$work/content"
# Ghost reads config.<environment>.json from the folder it runs in, which must be its own.
cat >"$ghost/config.development.json" <<CONFIG
{
  "url": "$url",
  "server": { "host": "127.0.0.1", "port": $port },
  "database": {
    "client": "sqlite3",
    "connection": { "filename": "$work/content/data/ghost.db" },
    "useNullAsDefault": true
  },
  "paths": { "contentPath": "$work/content" },
  "mail": { "transport": "stub" },
  "logging": { "level": "info", "transports": ["stdout"] },
  "privacy": { "useUpdateCheck": false, "useGravatar": false, "useRpcPing": false },
  "caching": { "theme": { "maxAge": 0 } }
}
CONFIG
start=$(date +%s%N)
(cd "$ghost" && NODE_ENV=development exec node index.js) >"$work/ghost.log" 2>&1 &
ghost_pid=$!
answers() { # PATH: whether Ghost answers it with 200
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$url$1")" = 200 ]
}
for _ in $(seq 600); do
  kill -0 "$ghost_pid" 2>/dev/null || stop_here "Ghost stopped while starting"
  answers / && answers /ghost/ && break
  sleep 0.2
done
answers / && answers /ghost/ || stop_here "Ghost did not answer / and /ghost/ in two minutes"
echo "Ghost answered / and /ghost/ with 200 after $(seconds "$start")"

# ---- the owner, a session, the site's language and a post, through the Admin API ----
jar=$work/cookies.txt
api() { # METHOD PATH [CURL ARGUMENTS...]: the answer's body; a status that is not 2xx stops
  local method=$1 path=$2 code
  shift 2
  code=$(curl -s -o "$work/answer.json" -w '%{http_code}' -X "$method" -b "$jar" -c "$jar" \
    -H "Origin: $url" "$url/ghost/api/admin/$path" "$@")
  [[ $code == 2* ]] || stop_here "$method $path answered $code: $(head -c 600 "$work/answer.json")"
  cat "$work/answer.json"
}
send() { # METHOD PATH JSON
  api "$1" "$2" -H 'Content-Type: application/json' --data-binary "$3"
}
email=dona@pagimar.example
password=Senha-de-teste-do-Pagimar-2026
send POST authentication/setup/ '{"setup": [{"name": "Dona do Blog", "email": "'$email'",
  "password": "'$password'", "blogTitle": "Blog de teste"}]}' >/dev/null
send POST session/ '{"username": "'$email'", "password": "'$password'"}' >/dev/null
send PUT settings/ '{"settings": [{"key": "locale", "value": "pt-BR"}]}' >/dev/null
# A wide picture card: the theme's own title picture, which every design has.
post=$(send POST 'posts/?source=html' '{"posts": [{"title": "Primeira postagem",
  "status": "published", "html": "<p>Um parágrafo do blog, com um <a href=\"/\">link</a>.</p><figure class=\"kg-card kg-image-card kg-width-wide\"><img src=\"/assets/images/1image.jpg\" alt=\"A imagem do desenho\"></figure><p>Depois da imagem.</p>"}]}' |
  node -e 'const p = JSON.parse(require("fs").readFileSync(0, "utf8")).posts[0];
    console.log(new URL(p.url).pathname)')
echo "the owner, a session and the post $post made through the Admin API"

# ---- each design: upload, activate, look ----
has() {
  local where=$1 what=$2 text=$3
  [[ $text == *"$what"* ]] || fail "$where lacks: $what"
}
part() { # FILE START END: from the first line holding START to the next holding END, one line
  sed -n "\\|$2|,\\|$3|p" "$1" | tr '\n' ' '
}
for design in "${designs[@]}"; do
  start=$(date +%s%N)
  theme=pagimar-$design
  api POST themes/upload/ -F "file=@$work/$theme.zip;type=application/zip" >"$work/upload.json"
  node -e '
    const t = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).themes[0];
    const said = [...(t.errors ?? []), ...(t.warnings ?? [])];
    if (t.name !== process.argv[2] || said.length) {
      console.error(`uploaded as ${t.name}: ${JSON.stringify(said)}`);
      process.exit(1);
    }' "$work/upload.json" "$theme" || fail "Ghost took the theme with remarks (above)"
  api PUT "themes/$theme/activate/" >/dev/null
  if [ "$design" = dark ]; then
    # From here the site has no description of its own: the profile shows the design's.
    send PUT settings/ '{"settings": [{"key": "description", "value": ""}]}' >/dev/null
  fi

  for page in / "$post" /about/; do
    code=$(curl -s -o "$work/$design${page//\//_}html" -w '%{http_code}' "$url$page")
    [ "$code" = 200 ] || fail "$page answered $code"
  done
  front=$work/${design}_html
  single=$work/$design${post//\//_}html
  about=$work/${design}_about_html
  has "the front page" '<html lang="pt-BR">' "$(cat "$front")"
  has "the front page" '<meta name="generator" content="Ghost 5.130">' "$(cat "$front")"
  posts=$(part "$front" '<main class="pagimar-posts"' '</main>')
  has "the posts block" "<h2 class=\"subtitulo\"><a href=\"$post\">Primeira postagem</a></h2>" \
    "$posts"
  has "the posts block" 'kg-width-wide' "$posts"
  profile=$(part "$front" '<aside class="pagimar-perfil"' '</aside>')
  has "the profile block" '<h2 class="subtitulo">Quem escreve</h2>' "$profile"
  has "the profile block" "<nav class=\"pagimar-menu\" aria-label=\"Menu\"><p class=\"perfil \
centro\"><a href=\"$url/\" aria-current=\"page\">Home</a><br><a href=\"$url/about/\">About</a>\
</p></nav>" "$profile"
  has "the post's page" '<h1 class="subtitulo">Primeira postagem</h1>' \
    "$(part "$single" '<main class="pagimar-posts"' '</main>')"
  has "the About page" '<h1 class="subtitulo">' \
    "$(part "$about" '<main class="pagimar-posts"' '</main>')"
  case $design in
    default)
      has "the profile block" '<p class="perfil centro">Thoughts, stories and ideas.</p>' \
        "$profile"
      has "the profile block" '<p class="perfil centro">Pagimar</p>' "$profile"
      ;;
    dark)
      has "the profile block" '<p class="perfil centro">Meu Blog Escuro</p>' "$profile"
      ;;
    hostile)
      # As the templates carry them: had Handlebars read a brace of the person's, the page
      # would show the site's title, or nothing, in its place.
      has "the title picture" 'alt="Meu &lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &#123;&#123; @site.title &#125;&#125; &#39;blog&#39; 🎉"' "$(cat "$front")"
      has "the posts block" 'aria-label="Posts &#123;&#123;#if @custom&#125;&#125; &lt;b&gt;&quot;já&quot;&lt;/b&gt;"' "$(cat "$front")"
      has "the profile block" '<p class="perfil centro">Sobre &lt;b&gt;mim&lt;/b&gt; &amp; &quot;&#123;&#123;ghost_head&#125;&#125;&quot; &#123;&#123;!-- x --&#125;&#125; &#92;</p>' "$profile"
      has "the profile block" '<a href="https://ze.example.com/?a=1&amp;b=2" rel="author">Zé &lt;i&gt;&quot;Z&quot;&lt;/i&gt; &#125;&#125;&#123;&#123;</a>' "$profile"
      for raw in '<script>alert' '<b>' '<i>"Z"'; do
        [[ $(cat "$front") != *"$raw"* ]] || fail "the front page holds the person's $raw as it is"
      done
      ;;
  esac
  # Every asset of the theme the pages name is served.
  for ref in $(cat "$front" "$single" | grep -oE '/assets/[^"? ]+' | sort -u); do
    answers "$ref" || fail "the page names $ref, which Ghost does not serve"
  done

  shot=()
  if [ "$design" = default ] && [ -n "${PAGIMAR_GHOST_SCREENSHOT:-}" ]; then
    shot=(--screenshot "$PAGIMAR_GHOST_SCREENSHOT")
  fi
  node "$here/measure.mjs" "${shot[@]}" "$url/" "$url$post" "$url/about/" >"$work/measure.txt" ||
    fail "Chromium measured the pages otherwise than designed (below)"
  sed "s/^/[$design] /" "$work/measure.txt"
  echo "[$design] uploaded, activated, checked and measured in $(seconds "$start")"
done
design=

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "Ghost took the three themes without a remark and shows them as designed"
