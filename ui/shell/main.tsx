// Placeholder entry; the shell replaces it.
const root = document.getElementById('root');
if (root) root.textContent = 'Tessaly';
