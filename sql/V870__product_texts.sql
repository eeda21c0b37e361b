-- A product's descriptions per language, the composition declared on its certificate and transit
-- guide, its nutrition facts and its GTIN codes per company. Each row belongs to its product and
-- goes with it.

-- Languages. UNICODE = 1: the product's texts in that language are stored as the hexadecimal
-- form of their UTF-16 code units.
CREATE TABLE kavro_pcp.idioma (
    id_idioma integer NOT NULL,
    descricao varchar(60) NOT NULL,
    unicode   integer NOT NULL DEFAULT 0,
    CONSTRAINT idioma_pk PRIMARY KEY (id_idioma),
    CONSTRAINT idioma_unicode_ck CHECK (unicode IN (0, 1))
);

-- The product's description and ministry description in one language. A hexadecimal text takes
-- four digits per character: 4000 digits hold 1000 characters.
CREATE SEQUENCE kavro_ven.sq_produto_pcp;
CREATE TABLE kavro_ven.produto_pcp (
    id_produto_pcp       integer NOT NULL DEFAULT nextval('kavro_ven.sq_produto_pcp'),
    id_idioma            integer NOT NULL,
    sequencial_produto   integer NOT NULL,
    descricao            varchar(4000),
    descricao_ministerio varchar(4000),
    CONSTRAINT produto_pcp_pk PRIMARY KEY (id_produto_pcp),
    CONSTRAINT produto_pcp_idioma_fk FOREIGN KEY (id_idioma) REFERENCES kavro_pcp.idioma,
    CONSTRAINT produto_pcp_produto_fk FOREIGN KEY (sequencial_produto) REFERENCES kavro_ven.produto
        ON DELETE CASCADE
);
ALTER SEQUENCE kavro_ven.sq_produto_pcp OWNED BY kavro_ven.produto_pcp.id_produto_pcp;
CREATE INDEX produto_pcp_produto_ix ON kavro_ven.produto_pcp (sequencial_produto);
CREATE INDEX produto_pcp_idioma_ix ON kavro_ven.produto_pcp (id_idioma);

-- Composition on the certificate and transit guide: the shares of one product add up to at most
-- 100 (checked by the window before a row is posted).
CREATE SEQUENCE kavro_ven.sq_composicao_certificado;
CREATE TABLE kavro_ven.composicao_certificado (
    id_composicao_certificado integer NOT NULL DEFAULT nextval('kavro_ven.sq_composicao_certificado'),
    sequencial_produto        integer NOT NULL,
    descricao                 varchar(200),
    quantidade                numeric(15, 2),
    percentual                numeric(5, 2),
    CONSTRAINT composicao_certificado_pk PRIMARY KEY (id_composicao_certificado),
    CONSTRAINT composicao_certificado_percentual_ck CHECK (percentual BETWEEN 0 AND 100),
    CONSTRAINT composicao_certificado_quantidade_ck CHECK (quantidade >= 0),
    CONSTRAINT composicao_certificado_produto_fk FOREIGN KEY (sequencial_produto) REFERENCES kavro_ven.produto
        ON DELETE CASCADE
);
ALTER SEQUENCE kavro_ven.sq_composicao_certificado
    OWNED BY kavro_ven.composicao_certificado.id_composicao_certificado;
CREATE INDEX composicao_certificado_produto_ix ON kavro_ven.composicao_certificado (sequencial_produto);

-- Nutrition facts: codes repeat when rows are copied from another product.
CREATE SEQUENCE kavro_ven.sq_tabela_nutricional;
CREATE TABLE kavro_ven.tabela_nutricional (
    id_tabela_nutricional integer NOT NULL DEFAULT nextval('kavro_ven.sq_tabela_nutricional'),
    sequencial_produto    integer NOT NULL,
    codigo                integer NOT NULL,
    descricao             varchar(100),
    quantidade            numeric(15, 3),
    percentual_diario     numeric(7, 2),
    CONSTRAINT tabela_nutricional_pk PRIMARY KEY (id_tabela_nutricional),
    CONSTRAINT tabela_nutricional_quantidade_ck CHECK (quantidade >= 0),
    CONSTRAINT tabela_nutricional_percentual_ck CHECK (percentual_diario >= 0),
    CONSTRAINT tabela_nutricional_produto_fk FOREIGN KEY (sequencial_produto) REFERENCES kavro_ven.produto
        ON DELETE CASCADE
);
ALTER SEQUENCE kavro_ven.sq_tabela_nutricional OWNED BY kavro_ven.tabela_nutricional.id_tabela_nutricional;
CREATE INDEX tabela_nutricional_produto_ix ON kavro_ven.tabela_nutricional (sequencial_produto, codigo);

-- GTIN codes per company. PADRAO: '8', '12', '13', '14' (GTIN-8 ... GTIN-14) or 'UI' (internal use).
CREATE SEQUENCE kavro_ven.sq_produto_ean;
CREATE TABLE kavro_ven.produto_ean (
    id_produto_ean     integer NOT NULL DEFAULT nextval('kavro_ven.sq_produto_ean'),
    sequencial_produto integer NOT NULL,
    codigo_empresa     integer,
    empresa            varchar(100),
    codigo_ean         varchar(50),
    padrao             varchar(2),
    CONSTRAINT produto_ean_pk PRIMARY KEY (id_produto_ean),
    CONSTRAINT produto_ean_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES kavro_fis.empresa,
    CONSTRAINT produto_ean_produto_fk FOREIGN KEY (sequencial_produto) REFERENCES kavro_ven.produto
        ON DELETE CASCADE
);
ALTER SEQUENCE kavro_ven.sq_produto_ean OWNED BY kavro_ven.produto_ean.id_produto_ean;
CREATE INDEX produto_ean_produto_ix ON kavro_ven.produto_ean (sequencial_produto, codigo_empresa);
CREATE INDEX produto_ean_empresa_ix ON kavro_ven.produto_ean (codigo_empresa);

INSERT INTO kavro.erro_restricao (nome_restricao, mensagem) VALUES
 ('composicao_certificado_percentual_ck', 'O percentual deve estar entre 0 e 100.'),
 ('tabela_nutricional_quantidade_ck', 'A quantidade da tabela nutricional não pode ser negativa.'),
 ('tabela_nutricional_percentual_ck', 'O percentual diário da tabela nutricional não pode ser negativo.'),
 ('produto_pcp_idioma_fk', 'Idioma não cadastrado.'),
 ('produto_ean_empresa_fk', 'Empresa não cadastrada.');
