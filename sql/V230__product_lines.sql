-- Product lines' sales agents, cities and customers, and the reference tables they read: sales
-- agents with their block history, cities, customers, currency indexes and the cost objects
-- linked to ledger accounts.

CREATE TABLE kavro_fin.representante (
    codigo_representante integer NOT NULL,
    razao_social         varchar(100) NOT NULL,
    -- "R" agent, "S" supervisor, "V" seller; anything else is a reseller.
    tipo                 varchar(1),
    CONSTRAINT representante_pk PRIMARY KEY (codigo_representante)
);

-- "B" blocked, "D" unblocked; the newest row says the agent's state.
CREATE SEQUENCE kavro_fin.sq_hist_bloqueio_representante;
CREATE TABLE kavro_fin.hist_bloqueio_representante (
    id_hist_bloqueio_representante integer NOT NULL DEFAULT nextval('kavro_fin.sq_hist_bloqueio_representante'),
    codigo_representante           integer NOT NULL,
    tipo                           varchar(1) NOT NULL,
    data                           timestamp NOT NULL DEFAULT now(),
    CONSTRAINT hist_bloqueio_representante_pk PRIMARY KEY (id_hist_bloqueio_representante),
    CONSTRAINT hist_bloqueio_representante_tipo_ck CHECK (tipo IN ('B', 'D')),
    CONSTRAINT hist_bloqueio_representante_fk FOREIGN KEY (codigo_representante) REFERENCES kavro_fin.representante
);
ALTER SEQUENCE kavro_fin.sq_hist_bloqueio_representante
    OWNED BY kavro_fin.hist_bloqueio_representante.id_hist_bloqueio_representante;
CREATE INDEX hist_bloqueio_representante_ix ON kavro_fin.hist_bloqueio_representante (codigo_representante, data);

CREATE TABLE kavro_fin.cidade (
    id_cidade integer NOT NULL,
    codigo    integer NOT NULL,
    descricao varchar(100) NOT NULL,
    uf        varchar(2) NOT NULL,
    CONSTRAINT cidade_pk PRIMARY KEY (id_cidade),
    CONSTRAINT cidade_codigo_uk UNIQUE (codigo)
);
CREATE INDEX cidade_descricao_ix ON kavro_fin.cidade (descricao, id_cidade);

CREATE TABLE kavro_fin.cliente (
    codigo_cliente  integer NOT NULL,
    razao_social    varchar(150) NOT NULL,
    cgc             varchar(18),
    comporta_venda  integer NOT NULL DEFAULT 1,
    venda_bloqueada integer NOT NULL DEFAULT 0,
    CONSTRAINT cliente_pk PRIMARY KEY (codigo_cliente)
);
CREATE INDEX cliente_razao_social_ix ON kavro_fin.cliente (razao_social, codigo_cliente);

CREATE TABLE kavro_fin.indice (
    codigo_indice integer NOT NULL,
    descricao     varchar(60) NOT NULL,
    CONSTRAINT indice_pk PRIMARY KEY (codigo_indice)
);

-- Ledger accounts that take cost centres, and the cost objects each account is apportioned to.
ALTER TABLE kavro_fis.conta_contabil ADD COLUMN IF NOT EXISTS possui_centro_custo integer NOT NULL DEFAULT 0;
CREATE SEQUENCE kavro_fis.sq_conta_contabil_objeto_custo;
CREATE TABLE kavro_fis.conta_contabil_objeto_custo (
    id_conta_contabil_objeto_custo integer NOT NULL DEFAULT nextval('kavro_fis.sq_conta_contabil_objeto_custo'),
    codigo_conta_contabil          integer NOT NULL,
    codigo_objeto_custo            integer NOT NULL,
    CONSTRAINT conta_contabil_objeto_custo_pk PRIMARY KEY (id_conta_contabil_objeto_custo),
    CONSTRAINT conta_contabil_objeto_custo_uk UNIQUE (codigo_conta_contabil, codigo_objeto_custo),
    CONSTRAINT conta_contabil_objeto_custo_conta_fk FOREIGN KEY (codigo_conta_contabil)
        REFERENCES kavro_fis.conta_contabil,
    CONSTRAINT conta_contabil_objeto_custo_objeto_fk FOREIGN KEY (codigo_objeto_custo)
        REFERENCES kavro_ger.objeto_custo
);
ALTER SEQUENCE kavro_fis.sq_conta_contabil_objeto_custo
    OWNED BY kavro_fis.conta_contabil_objeto_custo.id_conta_contabil_objeto_custo;
CREATE INDEX conta_contabil_objeto_custo_objeto_ix ON kavro_fis.conta_contabil_objeto_custo (codigo_objeto_custo);

ALTER TABLE kavro_ven.linha
    ADD CONSTRAINT linha_moeda_fk FOREIGN KEY (codigo_moeda_financeiro) REFERENCES kavro_fin.indice;
CREATE INDEX linha_moeda_ix ON kavro_ven.linha (codigo_moeda_financeiro);

CREATE SEQUENCE kavro_ven.sq_linha_representante;
CREATE TABLE kavro_ven.linha_representante (
    sequencial_linha_representante integer NOT NULL,
    codigo_representante           integer NOT NULL,
    sequencial_linha               integer NOT NULL,
    desconto                       numeric(7, 2),
    acrescimo                      numeric(7, 2),
    principal                      integer,
    alterado                       integer,
    CONSTRAINT linha_representante_pk PRIMARY KEY (sequencial_linha_representante),
    CONSTRAINT linha_representante_linha_fk FOREIGN KEY (sequencial_linha) REFERENCES kavro_ven.linha
        ON DELETE CASCADE,
    CONSTRAINT linha_representante_representante_fk FOREIGN KEY (codigo_representante)
        REFERENCES kavro_fin.representante
);
ALTER SEQUENCE kavro_ven.sq_linha_representante OWNED BY kavro_ven.linha_representante.sequencial_linha_representante;
CREATE INDEX linha_representante_linha_ix ON kavro_ven.linha_representante (sequencial_linha);
CREATE INDEX linha_representante_representante_ix ON kavro_ven.linha_representante (codigo_representante);

CREATE SEQUENCE kavro_ven.sq_linha_cidade;
CREATE TABLE kavro_ven.linha_cidade (
    id_linha_cidade  integer NOT NULL,
    sequencial_linha integer NOT NULL,
    id_cidade        integer NOT NULL,
    CONSTRAINT linha_cidade_pk PRIMARY KEY (id_linha_cidade),
    CONSTRAINT linha_cidade_uk UNIQUE (sequencial_linha, id_cidade),
    CONSTRAINT linha_cidade_linha_fk FOREIGN KEY (sequencial_linha) REFERENCES kavro_ven.linha ON DELETE CASCADE,
    CONSTRAINT linha_cidade_cidade_fk FOREIGN KEY (id_cidade) REFERENCES kavro_fin.cidade
);
ALTER SEQUENCE kavro_ven.sq_linha_cidade OWNED BY kavro_ven.linha_cidade.id_linha_cidade;
CREATE INDEX linha_cidade_cidade_ix ON kavro_ven.linha_cidade (id_cidade);

CREATE SEQUENCE kavro_ven.sq_linha_cliente;
CREATE TABLE kavro_ven.linha_cliente (
    id_linha_cliente integer NOT NULL,
    sequencial_linha integer NOT NULL,
    codigo_cliente   integer NOT NULL,
    CONSTRAINT linha_cliente_pk PRIMARY KEY (id_linha_cliente),
    CONSTRAINT linha_cliente_uk UNIQUE (sequencial_linha, codigo_cliente),
    CONSTRAINT linha_cliente_linha_fk FOREIGN KEY (sequencial_linha) REFERENCES kavro_ven.linha ON DELETE CASCADE,
    CONSTRAINT linha_cliente_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES kavro_fin.cliente
);
ALTER SEQUENCE kavro_ven.sq_linha_cliente OWNED BY kavro_ven.linha_cliente.id_linha_cliente;
CREATE INDEX linha_cliente_cliente_ix ON kavro_ven.linha_cliente (codigo_cliente);

INSERT INTO kavro.erro_restricao (nome_restricao, mensagem) VALUES
 ('linha_cidade_uk', 'Esta cidade já está na linha.'),
 ('linha_cliente_uk', 'Este cliente já está na linha.'),
 ('linha_moeda_fk', 'Moeda não cadastrada.'),
 ('linha_representante_representante_fk', 'Representante não cadastrado, ou em uso por linhas e não pode ser excluído.')
ON CONFLICT DO NOTHING;
