'use strict';
// Renders a forum post as markdown-it does (Debian's node-markdown-it),
// with the options forums use, for the post check's tests.
//
//   NODE_PATH=/usr/share/nodejs node render_forum.js OPTIONS < post.md > post.html
//
// OPTIONS is JSON for markdown-it: {}, {"breaks": true}, {"typographer": true}.
const markdownIt = require('markdown-it');

const options = JSON.parse(process.argv[2] || '{}');
const chunks = [];
process.stdin.on('data', (chunk) => chunks.push(chunk));
process.stdin.on('end', () => {
    process.stdout.write(markdownIt(options).render(Buffer.concat(chunks).toString('utf8')));
});
