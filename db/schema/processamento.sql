-- What return processing reads per line besides the keys: the lines of a return that name a title (each
-- processed line marks them all), so a return of many lines is not scanned once per line.
CREATE INDEX IX_ARQUIVO_RETORNO_TITULO ON NORVA_FIN.ARQUIVO_RETORNO (SEQUENCIAL_RETORNO, SEQUENCIAL_TITULO_RECEBER);
