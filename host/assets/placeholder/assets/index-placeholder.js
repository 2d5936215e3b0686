const root = document.getElementById('root');
if (root) root.textContent = 'The interface has not been built yet.';
