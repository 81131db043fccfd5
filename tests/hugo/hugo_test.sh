#!/usr/bin/env bash
# The Hugo theme in Hugo itself. For each of three designs (the default one; a dark one; one
# whose title, description and author hold markup, quotes, template braces and an emoji)
# pagimar-cli writes the theme, and Debian's hugo builds its exampleSite as it is. It checks:
#   - hugo exits 0 and prints no WARN or ERROR line;
#   - the built front page has the title picture at its pixel size (and its 2x picture where
#     the design has one), the three sample posts inside the posts block, and the profile
#     block with the description, the author and the site's menu; a post's own page has the
#     post in the posts block;
#   - every picture and style sheet the pages point at was built;
#   - the person's texts come out escaped: no markup of theirs, no template action run;
#   - in headless Chromium (when installed) at 1000 pixels the blocks stand within 1 pixel of
#     their designed boxes (the style sheet's left, top and width), and at 390 pixels nothing
#     scrolls sideways and the blocks follow the picture, one below the other.
# Prints how long each build took.
#
# Usage: hugo_test.sh PAGIMAR_CLI
# Exit 0 on success, 1 on failure, 77 (skipped) when hugo or ImageMagick is not installed.
# PAGIMAR_KEEP_WORK=1 keeps the work folder of a failed run.
set -euo pipefail

cli=${1:?usage: hugo_test.sh PAGIMAR_CLI}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
chromium=/usr/bin/chromium

skip() {
  echo "SKIPPED: $* is not installed" >&2
  exit 77
}
command -v hugo >/dev/null || skip "hugo (Debian package hugo)"
command -v convert >/dev/null && command -v identify >/dev/null ||
  skip "ImageMagick (Debian package imagemagick)"

work=$(mktemp -d)
failed=0
cleanup() {
  if [ "$failed" -ne 0 ] && [ "${PAGIMAR_KEEP_WORK:-0}" = 1 ]; then
    echo "work folder kept: $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

fail() {
  echo "FAIL [$design]: $*" >&2
  failed=1
}

# The text between the first START and the END after it, on one line.
between() {
  local text start=$2 end=$3
  text=$(tr '\n' ' ' <"$1")
  text=${text#*"$start"}
  [ "$text" != "$(tr '\n' ' ' <"$1")" ] || return 0
  printf '%s' "${text%%"$end"*}"
}

# One measure from the probe's "key=value;" list.
measure() {
  local value=${1#*"$2="}
  [ "$value" != "$1" ] || {
    echo missing
    return
  }
  printf '%s' "${value%%;*}"
}

# Whether two numbers (decimals allowed) lie within a pixel of each other.
near() {
  awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d <= 1 && d >= -1) }' 2>/dev/null
}

# The value of PROPERTY (left, top, width) in the style sheet's first rule for SELECTOR.
designed() {
  awk -v selector="$2 {" -v property="  $3: " '
    $0 == selector { inside = 1; next }
    inside && $0 == "}" { exit }
    inside && index($0, property) == 1 { sub(property, ""); sub("px;", ""); print; exit }
  ' "$1"
}

# The front page in Chromium, in a frame WIDTH pixels wide: prints the probe's measures.
measure_page() {
  local page=$1 width=$2 folder
  folder=$(dirname "$page")
  # Every file carries the width: the two widths are measured at once, in the same folder.
  cp "$here/probe.js" "$folder/pagimar-probe-$width.js"
  sed "s|</body>|<script src=\"pagimar-probe-$width.js\"></script></body>|" "$page" \
    >"$folder/pagimar-medida-$width.html"
  # The frame's page listens before the frame loads, so no measure is sent to nobody.
  cat >"$folder/pagimar-quadro-$width.html" <<FRAME
<!DOCTYPE html>
<html><body style="margin:0">
<script>addEventListener('message', function (e) {
  document.documentElement.setAttribute('data-medidas', e.data);
});</script>
<iframe src="pagimar-medida-$width.html" width="$width" height="900" style="border:0"></iframe>
</body></html>
FRAME
  local flags=(--headless --disable-gpu --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --disable-dev-shm-usage
    --user-data-dir="$work/chromium-$width" --window-size="$((width + 100)),1000"
    --virtual-time-budget=10000)
  [ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
  timeout 60 "$chromium" "${flags[@]}" --dump-dom "file://$folder/pagimar-quadro-$width.html" \
    2>/dev/null | grep -o 'data-medidas="[^"]*"' | head -n 1 || true
}

# The blocks at their designed pixels on a wide screen, and one column on a phone.
check_in_browser() {
  local page=$1 css=$2 wide narrow narrow_pid
  # Both widths at once: a run is mostly the browser starting.
  measure_page "$page" 390 >"$work/narrow.txt" &
  narrow_pid=$!
  wide=$(measure_page "$page" 1000)
  wait "$narrow_pid"
  narrow=$(cat "$work/narrow.txt")
  [ -n "$wide" ] || {
    fail "Chromium measured nothing at 1000 px"
    return
  }
  for block in posts perfil; do
    for property in left top width; do
      local want got
      want=$(designed "$css" ".pagimar-$block" "$property")
      got=$(measure "$wide" "$block.$property")
      near "$got" "$want" || fail "at 1000 px the $block block's $property is $got, designed $want"
    done
  done
  echo "[$design] at 1000 px: posts block at $(measure "$wide" posts.left),$(measure "$wide" \
    posts.top), $(measure "$wide" posts.width) wide; profile block at $(measure "$wide" \
    perfil.left),$(measure "$wide" perfil.top), $(measure "$wide" perfil.width) wide"
  [ -n "$narrow" ] || {
    fail "Chromium measured nothing at 390 px"
    return
  }
  local scroll picture posts profile
  scroll=$(measure "$narrow" sideways)
  [ "$scroll" = 0 ] || fail "at 390 px the page scrolls sideways by $scroll px"
  picture=$(measure "$narrow" titulo.bottom)
  posts=$(measure "$narrow" posts.top)
  profile=$(measure "$narrow" perfil.top)
  awk -v a="$picture" -v b="$posts" -v c="$(measure "$narrow" posts.bottom)" -v d="$profile" \
    'BEGIN { exit !(a <= b && c <= d) }' ||
    fail "at 390 px the blocks do not follow the picture in a column: picture ends at" \
      "$picture, posts $posts to $(measure "$narrow" posts.bottom), profile at $profile"
}

has() {
  local where=$1 what=$2 text=$3
  [[ $text == *"$what"* ]] || fail "$where lacks: $what"
}

hostile_title='Meu <script>alert("x")</script> '"'"'blog'"'"' {{ .Site.Title }} 🎉'
hostile_description='Sobre <b>mim</b> & "{{ print 1 }}"'
hostile_author='Zé <i>"Z"</i> }}'

# As Hugo's templates escape them, and as the theme's templates carry them.
go_title='Meu &lt;script&gt;alert(&#34;x&#34;)&lt;/script&gt; &#39;blog&#39; {{ .Site.Title }} 🎉'
go_description='Sobre &lt;b&gt;mim&lt;/b&gt; &amp; &#34;{{ print 1 }}&#34;'
go_author='Zé &lt;i&gt;&#34;Z&#34;&lt;/i&gt; }}'
theme_title='Meu &lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &#39;blog&#39; &#123;&#123; .Site.Title &#125;&#125; 🎉'

for design in default dark hostile; do
  folder=$work/$design
  mkdir -p "$folder/design" "$folder/themes"
  sets=()
  width=800
  twice=0
  case $design in
    default)
      convert -size 800x500 gradient:skyblue-seagreen "$folder/design/layout.jpg"
      theme=pagimar
      ;;
    dark)
      # Reduced from a picture twice as wide: the theme gets the 2x title picture.
      convert -size 2000x1250 gradient:gray20-black "$folder/design/layout.jpg"
      sets=(--set BlockHex=#202020 --set TextHex=#EEEEEE --set PictureWidth=1000)
      width=1000
      twice=1
      theme=tema-escuro
      ;;
    hostile)
      convert -size 800x500 gradient:khaki-sienna "$folder/design/layout.jpg"
      sets=(--set "titulopag=$hostile_title" --set "Description=$hostile_description"
        --set "Author=$hostile_author" --set "PostsName=$hostile_title")
      theme="meu tema"
      ;;
  esac
  dest=$folder/themes/$theme
  if ! "$cli" "${sets[@]}" --export "hugo=$dest" "$folder/design/layout.jpg" \
    >"$folder/cli.log" 2>&1; then
    fail "pagimar-cli failed: $(cat "$folder/cli.log")"
    continue
  fi

  start=$(date +%s%N)
  status=0
  (cd "$dest/exampleSite" && hugo --gc --destination "$folder/public" \
    --cacheDir "$folder/cache") >"$folder/hugo.log" 2>&1 || status=$?
  took=$((($(date +%s%N) - start) / 1000000))
  echo "[$design] hugo built the example site in $took ms, $(grep -o 'Total in [0-9]* ms' \
    "$folder/hugo.log" || echo 'no total') by its own count (exit $status)"
  if [ "$status" -ne 0 ]; then
    fail "hugo exited $status: $(cat "$folder/hugo.log")"
    continue
  fi
  if grep -E 'WARN|ERROR' "$folder/hugo.log" >&2; then
    fail "hugo warned (above)"
  fi

  page=$folder/public/index.html
  [ -f "$page" ] || {
    fail "no index.html built"
    continue
  }
  picture=$dest/static/images/1image.jpg
  size="width=\"$(identify -format %w "$picture")\" height=\"$(identify -format %h "$picture")\""
  [ "$(identify -format %w "$picture")" = "$width" ] || fail "the title picture is not $width wide"
  title_tag=$(grep -o '<img class="pagimar-titulo" [^>]*>' "$page" || true)
  has "the title picture" 'src="./images/1image.jpg"' "$title_tag"
  has "the title picture" "$size" "$title_tag"
  if [ "$twice" = 1 ]; then
    has "the title picture" 'srcset="./images/1image.jpg 1x, ./images/1image-2x.jpg 2x"' "$title_tag"
  else
    [[ $title_tag != *srcset* ]] || fail "a 2x picture without one: $title_tag"
  fi

  posts=$(between "$page" '<main class="pagimar-posts"' '</main>')
  for post in 'Bem-vindo ao blog' 'Como escrever uma postagem' 'O desenho do blog'; do
    has "the posts block" "\">$post</a></h2>" "$posts"
  done
  has "the posts block" '<a href="./posts/como-escrever/">Continue lendo</a>' "$posts"

  profile=$(between "$page" '<aside class="pagimar-perfil"' '</aside>')
  has "the profile block" '<a href="./">Início</a><br><a href="./posts/">Postagens</a>' "$profile"
  case $design in
    hostile)
      has "the profile block" "<p class=\"perfil centro\">$go_description</p>" "$profile"
      has "the profile block" "<p class=\"perfil centro\">$go_author</p>" "$profile"
      has "the page" "<title>$go_title</title>" "$(cat "$page")"
      has "the title picture" "alt=\"$theme_title\"" "$title_tag"
      has "the page" "aria-label=\"$theme_title\"" "$(cat "$page")"
      for raw in '<script>' '<b>' '<i>' '"x"'; do
        [[ $(cat "$page") != *"$raw"* ]] || fail "the page holds the person's $raw as it is"
      done
      [[ $(cat "$page") != *'&#34;1&#34;'* ]] || fail "a template action of the person's ran"
      ;;
    *)
      has "the profile block" '<p class="perfil centro">Meu Blog</p>' "$profile"
      has "the profile block" '<p class="perfil centro">Pagimar</p>' "$profile"
      ;;
  esac

  single=$folder/public/posts/o-desenho/index.html
  if [ -f "$single" ]; then
    has "a post's page" '<h1 class="subtitulo">O desenho do blog</h1>' \
      "$(between "$single" '<main class="pagimar-posts"' '</main>')"
  else
    fail "no page for the post o-desenho"
  fi

  # Every file the front page points at was built.
  for ref in $(grep -oE '(src|href)="\./[^"#]*"' "$page" | sed -E 's/^[a-z]+="\.\/(.*)"$/\1/' | sort -u); do
    target=$folder/public/$ref
    [ -d "$target" ] && target=$target/index.html
    [ -f "$target" ] || fail "the page points at ./$ref, which was not built"
  done
  grep -q 'url(../images/1image_fnd.jpg)' "$folder/public/css/pagimar.css" ||
    fail "the style sheet lacks the strip"
  [ -f "$folder/public/images/1image_fnd.jpg" ] || fail "the strip was not built"

  if [ -x "$chromium" ]; then
    check_in_browser "$page" "$folder/public/css/pagimar.css"
  else
    echo "[$design] Chromium is not installed (Debian package chromium): not measured"
  fi
done

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "The three themes built without a warning and hold their posts and profiles"
