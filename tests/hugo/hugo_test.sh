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
#   - the person's texts come out escaped: no markup of theirs, no template action run.
# Prints how long each build took.
#
# Usage: hugo_test.sh PAGIMAR_CLI
# Exit 0 on success, 1 on failure, 77 (skipped) when hugo or ImageMagick is not installed.
# PAGIMAR_KEEP_WORK=1 keeps the work folder of a failed run.
set -euo pipefail

cli=${1:?usage: hugo_test.sh PAGIMAR_CLI}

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
done

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "The three themes built without a warning and hold their posts and profiles"
