#!/usr/bin/env bash
# Exports the standards site of one of the designs the judges look at, with pagimar-cli, into
# FOLDER/site, and its Ghost theme into FOLDER/tema-ghost.zip (the layout picture and the CLI's
# output stay in FOLDER):
#   default  the default design on an 800x500 layout picture
#   dark     light text on dark blocks over the same picture
#   photo    a busy 1600x1200 photo-like picture (ImageMagick's plasma, seeded so every run
#            draws the same), with hostile texts: markup, quotes, an ampersand and emoji
#   hostile  the default picture with texts that hold markup, quotes, template braces, a
#            closing backslash and emoji in every text the themes carry (title, block titles,
#            description, author)
#
# Usage: export_design.sh PAGIMAR_CLI DESIGN FOLDER
# Exit 0 written, 1 the export failed, 2 a bad command line.
set -euo pipefail

cli=${1:?usage: export_design.sh PAGIMAR_CLI DESIGN FOLDER}
design=${2:?usage: export_design.sh PAGIMAR_CLI DESIGN FOLDER}
folder=${3:?usage: export_design.sh PAGIMAR_CLI DESIGN FOLDER}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

rm -rf "$folder"
mkdir -p "$folder"
picture="$folder/layout.jpg"
case "$design" in
  default)
    cp "$here/../wordpress/layout.jpg" "$picture"
    settings=()
    ;;
  dark)
    cp "$here/../wordpress/layout.jpg" "$picture"
    settings=(--set titulopag="Meu Blog Escuro" --set BlockHex='#202020' --set TextHex='#EEEEEE'
      --set LinkHex='#FFCC66' --set VisitedHex='#FFAA88' --set HoverHex='#404040'
      --set BackgroundHex='#14202A' --set BorderHex='#336699' --set BordaTipo=3 --set Opaco=80)
    ;;
  photo)
    convert -seed 7 -size 1600x1200 plasma:fractal -blur 0x1 -quality 90 "$picture"
    settings=(--set titulopag='<script>alert(1)</script> "Aspas" & '\''apóstrofos'\'' 🎉📷'
      --set PostsName='Posts <b>"já"</b> 🚀' --set PerfilName="Perfil & 'eu' <i>😀</i>"
      --set comfundo=1)
    ;;
  hostile)
    cp "$here/../wordpress/layout.jpg" "$picture"
    settings=(--set titulopag='Meu <script>alert("x")</script> {{ @site.title }} '\''blog'\'' 🎉'
      --set PostsName='Posts {{#if @custom}} <b>"já"</b>' --set PerfilName="Perfil }} & 'eu'"
      --set Description='Sobre <b>mim</b> & "{{ghost_head}}" {{!-- x --}} \'
      --set Author='Zé <i>"Z"</i> }}{{' --set AuthorUri='https://ze.example.com/?a=1&b=2')
    ;;
  *)
    echo "unknown design: $design (default, dark, photo or hostile)" >&2
    exit 2
    ;;
esac

if ! "$cli" "${settings[@]}" --export site="$folder/site" --export ghost="$folder/tema-ghost.zip" \
  "$picture" >"$folder/cli.log" 2>&1; then
  echo "pagimar-cli could not export the $design design:" >&2
  cat "$folder/cli.log" >&2
  exit 1
fi
echo "$design: $(du -sk "$folder/site" | cut -f1) KB in $folder/site"
