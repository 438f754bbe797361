-- Schema NORVA_VEN: the host's sales, as far as the library reads it (the order number a bill message
-- names).

CREATE TABLE NORVA_VEN.PEDIDO (
    SEQUENCIAL_PEDIDO INTEGER NOT NULL PRIMARY KEY,
    NUMERO_PEDIDO INTEGER NOT NULL
);
