/* Operator terminals: the terminal rows, one configuration per terminal (its scale,
   weighing type, start screen and backlight), the lists of attribute values that the
   panel offers for number entry, and the identification cards of its users. */

create table TERMINAL (
  ID D_ID not null primary key,
  NAME D_NAME not null,
  IS_ACTIVE D_FLAG default 1 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create unique index UX_TERMINAL_NAME on TERMINAL
  computed by (case when IS_DELETED = 0 then upper(NAME) end);

/* START_TEXT holds the four start-screen lines joined by line feeds. */
create table TERM_CONFIG (
  ID D_ID not null primary key,
  ID_TERMINAL D_ID not null references TERMINAL (ID),
  ID_SCALE D_ID references SCALE (ID),
  ID_WEIGHING_TYPE D_ID references WEIGHTING_TYPE (ID),
  BACKLIGHT integer default 0 not null,
  START_TEXT varchar(200),
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
/* A scale serves one terminal at most; a terminal has one live configuration. */
create unique index UX_TERM_CONFIG_SCALE on TERM_CONFIG
  computed by (case when IS_DELETED = 0 then ID_SCALE end);
create unique index UX_TERM_CONFIG_TERMINAL on TERM_CONFIG
  computed by (case when IS_DELETED = 0 then ID_TERMINAL end);

/* One attribute type of the terminal's weighing type offered as a list on the panel;
   MASK is the list's bit (1, 2, 4 ... 128) in the panel's records. */
create table TERM_GROUP (
  ID D_ID not null primary key,
  ID_TERMINAL D_ID not null references TERMINAL (ID),
  ID_WEIGHING_TYPE D_ID references WEIGHTING_TYPE (ID),
  ID_ATTRIBUTE_TYPE D_ID not null references ATTRIBUTE_TYPE (ID),
  IS_LIST D_FLAG default 1 not null,
  IS_ACTIVE D_FLAG default 0 not null,
  MASK integer default 0 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create unique index UX_TERM_GROUP_PLACED on TERM_GROUP
  computed by (case when IS_DELETED = 0 then ID_TERMINAL || '/' || ID_WEIGHING_TYPE || '/' || ID_ATTRIBUTE_TYPE end);

/* One value of a list with the name and number the panel shows. The value is a
   dictionary item (data type 16) or an element (21): the client sends it as ID_ITEM and
   the list's attribute type tells which column keeps it. */
create table TERM_ITEM (
  ID D_ID not null primary key,
  ID_TERMINAL_GROUP D_ID not null references TERM_GROUP (ID),
  ID_DICT_ITEM D_ID references DICTIONARY_ITEM (ID),
  ID_ELEMENT D_ID references ELEMENT (ID),
  ITEM_NAME varchar(14),
  IS_ACTIVE D_FLAG default 0 not null,
  NUMBER integer default 100 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_TERM_ITEM_GROUP on TERM_ITEM (ID_TERMINAL_GROUP);
create unique index UX_TERM_ITEM_VALUE on TERM_ITEM
  computed by (case when IS_DELETED = 0 then ID_TERMINAL_GROUP || '/' || coalesce(ID_DICT_ITEM, 0) || '/' || coalesce(ID_ELEMENT, 0) end);

/* A card assigned to a user on one terminal; a card number is live once per terminal. */
create table TERMINAL_CARD (
  ID D_ID not null primary key,
  ID_TERMINAL D_ID not null references TERMINAL (ID),
  ID_CARD_USER D_ID not null references USERS (ID),
  CARD_NBR varchar(50) not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create unique index UX_TERMINAL_CARD_NBR on TERMINAL_CARD
  computed by (case when IS_DELETED = 0 then ID_TERMINAL || '/' || CARD_NBR end);

/* A terminal's settings of a value never keep that dictionary item alive: the values
   are offered as they come and go. */
insert into REFERENCE_CHILD (TABLE_NAME, CHILD_TABLE, CHILD_COLUMN) values ('DICTIONARY_ITEM', 'TERM_ITEM', 'ID_DICT_ITEM');

create sequence GEN_TERMINAL;
alter sequence GEN_TERMINAL restart with 300;
create sequence GEN_TERM_CONFIG;
alter sequence GEN_TERM_CONFIG restart with 300;
create sequence GEN_TERM_GROUP;
alter sequence GEN_TERM_GROUP restart with 300;
create sequence GEN_TERM_ITEM;
alter sequence GEN_TERM_ITEM restart with 300;
create sequence GEN_TERMINAL_CARD;
alter sequence GEN_TERMINAL_CARD restart with 300;

set term ^ ;

/* ID_TERMINAL 0: every live terminal; above 0: that terminal. ONLY_ACTIVE 1 leaves the
   inactive ones out. */
create procedure TERMINAL_SELECT_LIST (ID_TERMINAL D_ID, ONLY_ACTIVE D_FLAG)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, IS_ACTIVE D_FLAG)
as
begin
  for select t.ID, t.NAME, t.CREATION_DATE, t.ID_AUTHOR, t.EDIT_DATE, t.ID_EDITOR, t.IS_ACTIVE
      from TERMINAL t
      where t.IS_DELETED = 0
        and (coalesce(:ID_TERMINAL, 0) = 0 or t.ID = :ID_TERMINAL)
        and (coalesce(:ONLY_ACTIVE, 0) = 0 or t.IS_ACTIVE = 1)
      order by t.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :IS_ACTIVE
  do suspend;
end^

/* The card holders of a terminal: ID is the user, ID_CARD_USER the card row. */
create procedure TERMINAL_USER_SELECT (ID_TERMINAL D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, ID_CARD_USER D_ID, FIRST_NAME D_TEXT50, SURNAME D_TEXT50, IS_ENABLED D_FLAG,
  LOGIN D_TEXT20, CARD_NBR varchar(50))
as
begin
  for select u.ID, u.NAME, c.CREATION_DATE, c.ID_AUTHOR, c.EDIT_DATE, c.ID_EDITOR, c.ID,
             u.FIRST_NAME, u.SURNAME, u.IS_ENABLED, u.LOGIN, c.CARD_NBR
      from TERMINAL_CARD c join USERS u on u.ID = c.ID_CARD_USER
      where c.ID_TERMINAL = :ID_TERMINAL and c.IS_DELETED = 0 and u.IS_DELETED = 0
      order by u.SURNAME, u.FIRST_NAME, c.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_CARD_USER,
           :FIRST_NAME, :SURNAME, :IS_ENABLED, :LOGIN, :CARD_NBR
  do suspend;
end^

/* The configuration of terminal ID_TERMINAL_IN or, when that is 0, of the terminal that
   serves scale ID_SCALE_IN; ID_TERMINAL names the terminal, so that a window that knows
   only its scale finds its terminal. */
create procedure TERM_CONFIG_SELECT_LIST (ID_SCALE_IN D_ID, ID_TERMINAL_IN D_ID)
returns (
  ID D_ID, ID_TERMINAL D_ID, ID_WEIGHING_TYPE D_ID, START_TEXT varchar(200), BACKLIGHT integer,
  ID_SCALE D_ID)
as
begin
  for select c.ID, c.ID_TERMINAL, c.ID_WEIGHING_TYPE, c.START_TEXT, c.BACKLIGHT, c.ID_SCALE
      from TERM_CONFIG c join TERMINAL t on t.ID = c.ID_TERMINAL
      where c.IS_DELETED = 0 and t.IS_DELETED = 0
        and ((coalesce(:ID_TERMINAL_IN, 0) > 0 and c.ID_TERMINAL = :ID_TERMINAL_IN)
             or (coalesce(:ID_TERMINAL_IN, 0) <= 0 and c.ID_SCALE = :ID_SCALE_IN))
      order by c.ID
      into :ID, :ID_TERMINAL, :ID_WEIGHING_TYPE, :START_TEXT, :BACKLIGHT, :ID_SCALE
  do suspend;
end^

/* Every attribute of the weighing type whose values can be picked by number (data
   types 16 and 21), in the type's order, with the terminal's stored list (ID 0 where
   none is stored yet). */
create procedure TERM_ATTR_TYPE_SELECT_LIST (ID_TERMINAL D_ID, ID_WEIGHING_TYPE D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, TERM_IS_ACTIVE D_FLAG, TERM_IS_LIST D_FLAG, ID_ATTRIBUTE_TYPE D_ID, TERM_MASK integer)
as
begin
  for select coalesce(g.ID, 0), a.NAME, g.CREATION_DATE, g.ID_AUTHOR, g.EDIT_DATE, g.ID_EDITOR,
             coalesce(g.IS_ACTIVE, 0), coalesce(g.IS_LIST, 1), a.ID, coalesce(g.MASK, 0)
      from WEIGHT_ATTR_TYPE w
      join ATTRIBUTE_TYPE a on a.ID = w.ID_ATTRIBUTE_TYPE
      left join TERM_GROUP g on g.ID_TERMINAL = :ID_TERMINAL and g.ID_WEIGHING_TYPE = :ID_WEIGHING_TYPE
                            and g.ID_ATTRIBUTE_TYPE = a.ID and g.IS_DELETED = 0
      where w.ID_WEIGHTING_TYPE = :ID_WEIGHING_TYPE and w.IS_DELETED = 0 and a.IS_DELETED = 0
        and a.ID_DICT_DATA_TYPE in (16, 21)
      order by w.NUMBER_ON_LIST, w.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR,
           :TERM_IS_ACTIVE, :TERM_IS_LIST, :ID_ATTRIBUTE_TYPE, :TERM_MASK
  do suspend;
end^

/* Every value of the attribute type (the items of its dictionary, or the elements of
   its element type) with the settings stored for list ID_TERMINAL_GROUP_IN (ID 0 and
   NUMBER 0 where none are stored). */
create procedure TERM_ATTR_TYPE_VALUES_SELECT (ID_ATTRIBUTE_TYPE_IN D_ID, ID_TERMINAL_GROUP_IN D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, IS_ACTIVE D_FLAG, ID_ITEM D_ID, TERM_IS_ACTIVE D_FLAG, TERM_NAME varchar(14),
  ID_TERMINAL_GROUP D_ID, NUMBER integer)
as
declare variable DATA_TYPE D_ID;
declare variable KIND D_ID;
begin
  select a.ID_DICT_DATA_TYPE, a.ID_KIND from ATTRIBUTE_TYPE a where a.ID = :ID_ATTRIBUTE_TYPE_IN
    into :DATA_TYPE, :KIND;
  ID_TERMINAL_GROUP = coalesce(ID_TERMINAL_GROUP_IN, 0);
  if (DATA_TYPE = 16) then
    for select coalesce(ti.ID, 0), d.NAME, ti.CREATION_DATE, ti.ID_AUTHOR, ti.EDIT_DATE, ti.ID_EDITOR,
               d.IS_ACTIVE, d.ID, coalesce(ti.IS_ACTIVE, 0), ti.ITEM_NAME, coalesce(ti.NUMBER, 0)
        from DICTIONARY_ITEM d
        left join TERM_ITEM ti on ti.ID_TERMINAL_GROUP = :ID_TERMINAL_GROUP and ti.ID_DICT_ITEM = d.ID
                              and ti.IS_DELETED = 0
        where d.ID_DICTIONARY = :KIND and d.IS_DELETED = 0
        order by d.ID
        into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR,
             :IS_ACTIVE, :ID_ITEM, :TERM_IS_ACTIVE, :TERM_NAME, :NUMBER
    do suspend;
  else if (DATA_TYPE = 21) then
    for select coalesce(ti.ID, 0), e.NAME, ti.CREATION_DATE, ti.ID_AUTHOR, ti.EDIT_DATE, ti.ID_EDITOR,
               e.IS_ACTIVE, e.ID, coalesce(ti.IS_ACTIVE, 0), ti.ITEM_NAME, coalesce(ti.NUMBER, 0)
        from ELEMENT e
        left join TERM_ITEM ti on ti.ID_TERMINAL_GROUP = :ID_TERMINAL_GROUP and ti.ID_ELEMENT = e.ID
                              and ti.IS_DELETED = 0
        where e.ID_ELEMENT_TYPE = :KIND and e.IS_DELETED = 0
        order by e.ID
        into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR,
             :IS_ACTIVE, :ID_ITEM, :TERM_IS_ACTIVE, :TERM_NAME, :NUMBER
    do suspend;
end^

/* The value a typed number stands for on the terminal: the lists of the terminal's
   configured weighing type that the panel offers, the values offered there. ID is the
   dictionary item's or element's id; IS_ACTIVE is the value's own. */
create procedure TERM_ITEMS_SELECT (NUMBER_IN integer, ID_TERMINAL D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, IS_ACTIVE D_FLAG, NUMBER integer, DATA_TYPE D_ID)
as
begin
  for select coalesce(d.ID, e.ID), coalesce(d.NAME, e.NAME), coalesce(d.CREATION_DATE, e.CREATION_DATE),
             coalesce(d.ID_AUTHOR, e.ID_AUTHOR), coalesce(d.EDIT_DATE, e.EDIT_DATE),
             coalesce(d.ID_EDITOR, e.ID_EDITOR), coalesce(d.IS_ACTIVE, e.IS_ACTIVE), ti.NUMBER,
             case when d.ID is not null then 16 else 21 end
      from TERM_ITEM ti
      join TERM_GROUP g on g.ID = ti.ID_TERMINAL_GROUP
      join TERM_CONFIG c on c.ID_TERMINAL = g.ID_TERMINAL and c.IS_DELETED = 0
                        and c.ID_WEIGHING_TYPE = g.ID_WEIGHING_TYPE
      left join DICTIONARY_ITEM d on d.ID = ti.ID_DICT_ITEM and d.IS_DELETED = 0
      left join ELEMENT e on e.ID = ti.ID_ELEMENT and e.IS_DELETED = 0
      where g.ID_TERMINAL = :ID_TERMINAL and g.IS_DELETED = 0 and g.IS_ACTIVE = 1
        and ti.NUMBER = :NUMBER_IN and ti.IS_DELETED = 0 and ti.IS_ACTIVE = 1
        and (d.ID is not null or e.ID is not null)
      order by ti.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :IS_ACTIVE, :NUMBER, :DATA_TYPE
  do suspend;
end^

/* The holder of a card on a terminal: ID is the user, ID_CARD_USER the card row. */
create procedure TERMINAL_CARDS_SELECT (ID_TERMINAL D_ID, CARD_NBR_IN varchar(50))
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, FIRST_NAME D_TEXT50, SURNAME D_TEXT50, LOGIN D_TEXT20, IS_ENABLED D_FLAG,
  ID_CARD_USER D_ID)
as
begin
  for select u.ID, u.NAME, u.CREATION_DATE, u.ID_AUTHOR, u.EDIT_DATE, u.ID_EDITOR,
             u.FIRST_NAME, u.SURNAME, u.LOGIN, u.IS_ENABLED, c.ID
      from TERMINAL_CARD c join USERS u on u.ID = c.ID_CARD_USER
      where c.ID_TERMINAL = :ID_TERMINAL and c.CARD_NBR = :CARD_NBR_IN and c.IS_DELETED = 0
        and u.IS_DELETED = 0
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR,
           :FIRST_NAME, :SURNAME, :LOGIN, :IS_ENABLED, :ID_CARD_USER
  do suspend;
end^

/* What a card holder's next step on a weighing type is: the holder's open tare-only
   weighing of that type (gross and net 0: the weighing step completes it), else one row
   of Nulls (a new weighing, its tare step first). No row for an unknown or disabled
   user or a weighing type that is gone or inactive. */
create procedure TERMINAL_CHECK_ACTION (ID_WEIGHTING_TYPE D_ID, ID_USER D_ID)
returns (ID_WEIGHING D_ID, VALUE_NET D_DOUBLE, VALUE_GROSS D_DOUBLE, VALUE_TARE D_DOUBLE)
as
begin
  if (not exists (select 1 from USERS u where u.ID = :ID_USER and u.IS_DELETED = 0 and u.IS_ENABLED = 1)) then
    exit;
  if (not exists (select 1 from WEIGHTING_TYPE t where t.ID = :ID_WEIGHTING_TYPE and t.IS_DELETED = 0
                  and t.IS_ACTIVE = 1)) then
    exit;
  select first 1 w.ID, w.VALUE_NET, w.VALUE_GROSS, w.VALUE_TARE
    from WEIGHTING w
    where w.ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE and w.ID_AUTHOR = :ID_USER and w.ACTION_TYPE = 2
      and w.IS_DELETED = 0 and w.VALUE_GROSS = 0 and w.VALUE_NET = 0
    order by w.ID desc
    into :ID_WEIGHING, :VALUE_NET, :VALUE_GROSS, :VALUE_TARE;
  if (ID_WEIGHING is null) then
  begin
    VALUE_NET = null;
    VALUE_GROSS = null;
    VALUE_TARE = null;
  end
  suspend;
end^

/* ID 0 assigns a new card; ID above 0 gives that card row to user ID_CARD_USER.
   STATUS 1 (NEW_ID) or 2; -1 the card number is already assigned on the terminal;
   0 the user or the card row does not exist. Cards are never unassigned here. */
create procedure TERMINAL_CARDS_INSERT_UPDATE (
  ID D_ID, ID_CARD_USER D_ID, ID_TERMINAL D_ID, CARD_NBR varchar(50), ID_USER D_ID, IS_DELETED D_FLAG)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  CARD_NBR = trim(CARD_NBR);
  if (not exists (select 1 from USERS u where u.ID = :ID_CARD_USER and u.IS_DELETED = 0)
      or coalesce(CARD_NBR, '') = '') then
  begin
    STATUS = 0;
    exit;
  end
  if (exists (select 1 from TERMINAL_CARD c
              where (case when c.IS_DELETED = 0 then c.ID_TERMINAL || '/' || c.CARD_NBR end)
                    = :ID_TERMINAL || '/' || :CARD_NBR
                and c.ID <> coalesce(:ID, 0))) then
  begin
    STATUS = -1;
    exit;
  end
  if (coalesce(ID, 0) = 0) then
  begin
    begin
      NEW_ID = next value for GEN_TERMINAL_CARD;
      insert into TERMINAL_CARD (ID, ID_TERMINAL, ID_CARD_USER, CARD_NBR, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :ID_TERMINAL, :ID_CARD_USER, :CARD_NBR, 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do
      begin
        NEW_ID = 0;
        STATUS = -1;
      end
    end
  end
  else
  begin
    if (not exists (select 1 from TERMINAL_CARD c where c.ID = :ID and c.IS_DELETED = 0)) then
    begin
      STATUS = 0;
      exit;
    end
    update TERMINAL_CARD set ID_CARD_USER = :ID_CARD_USER, CARD_NBR = :CARD_NBR,
      EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
    where ID = :ID;
    STATUS = 2;
  end
end^

/* STATUS 1 (NEW_ID), 2, or -1 another live terminal has the name. A delete marks the
   terminal and its configuration deleted, which frees its scale. Never 3. */
create procedure TERMINAL_INSERT_UPDATE (
  ID D_ID, NAME D_NAME, IS_ACTIVE D_FLAG, ID_USER D_ID, IS_DELETED D_FLAG)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  NAME = trim(NAME);
  if (coalesce(IS_DELETED, 0) = 0 and exists (
        select 1 from TERMINAL t
        where (case when t.IS_DELETED = 0 then upper(t.NAME) end) = upper(:NAME) and t.ID <> :ID)) then
  begin
    STATUS = -1;
    exit;
  end
  if (coalesce(ID, 0) = 0) then
  begin
    if (IS_DELETED = 1) then
    begin
      STATUS = 2;
      exit;
    end
    begin
      NEW_ID = next value for GEN_TERMINAL;
      insert into TERMINAL (ID, NAME, IS_ACTIVE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, coalesce(:IS_ACTIVE, 1), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do
      begin
        NEW_ID = 0;
        STATUS = -1;
      end
    end
  end
  else
  begin
    begin
      update TERMINAL set NAME = :NAME, IS_ACTIVE = coalesce(:IS_ACTIVE, 1), IS_DELETED = coalesce(:IS_DELETED, 0),
        EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
      where ID = :ID;
      if (IS_DELETED = 1) then
        update TERM_CONFIG set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
        where ID_TERMINAL = :ID and IS_DELETED = 0;
      STATUS = 2;
      when gdscode no_dup, gdscode unique_key_violation do STATUS = -1;
    end
  end
end^

/* The terminal's one configuration. ID 0 while the terminal already has a live one
   updates that one and answers it as NEW_ID with STATUS 1, so the client learns its id.
   -1: the scale serves another terminal. Never 3. */
create procedure TERM_CONFIG_INSERT_UPDATE (
  ID D_ID, ID_TERMINAL D_ID, ID_SCALE D_ID, ID_WEIGHING_TYPE D_ID, BACKLIGHT integer,
  START_TEXT varchar(200), ID_USER D_ID, IS_DELETED D_FLAG)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  if (coalesce(ID, 0) = 0) then
    select first 1 c.ID from TERM_CONFIG c where c.ID_TERMINAL = :ID_TERMINAL and c.IS_DELETED = 0
      into :NEW_ID;
  NEW_ID = coalesce(NEW_ID, 0);
  if (coalesce(IS_DELETED, 0) = 0 and ID_SCALE is not null and exists (
        select 1 from TERM_CONFIG c
        where (case when c.IS_DELETED = 0 then c.ID_SCALE end) = :ID_SCALE and c.ID_TERMINAL <> :ID_TERMINAL)) then
  begin
    STATUS = -1;
    exit;
  end
  begin
    if (NEW_ID = 0) then
    begin
      if (IS_DELETED = 1) then
      begin
        STATUS = 2;
        exit;
      end
      NEW_ID = next value for GEN_TERM_CONFIG;
      insert into TERM_CONFIG (ID, ID_TERMINAL, ID_SCALE, ID_WEIGHING_TYPE, BACKLIGHT, START_TEXT, IS_DELETED,
                               CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :ID_TERMINAL, :ID_SCALE, :ID_WEIGHING_TYPE, coalesce(:BACKLIGHT, 0), :START_TEXT, 0,
              current_timestamp, :ID_USER);
      STATUS = 1;
    end
    else
    begin
      update TERM_CONFIG set ID_SCALE = :ID_SCALE, ID_WEIGHING_TYPE = :ID_WEIGHING_TYPE,
        BACKLIGHT = coalesce(:BACKLIGHT, 0), START_TEXT = :START_TEXT, IS_DELETED = coalesce(:IS_DELETED, 0),
        EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
      where ID = :NEW_ID;
      STATUS = iif(ID = NEW_ID, 2, 1);
    end
    when gdscode no_dup, gdscode unique_key_violation do
    begin
      NEW_ID = ID;
      STATUS = -1;
    end
  end
end^

/* A list of the terminal: STATUS 1 (NEW_ID) or 2. ID 0 for a list the terminal already
   stores for that weighing and attribute type updates that one (STATUS 1 with its id). */
create procedure TERM_GROUP_INSERT_UPDATE (
  ID_TERMINAL D_ID, ID D_ID, IS_LIST D_FLAG, IS_ACTIVE D_FLAG, ID_USER D_ID, IS_DELETED D_FLAG,
  ID_WEIGHING_TYPE D_ID, ID_ATTRIBUTE_TYPE D_ID, MASK integer)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  if (coalesce(ID, 0) = 0) then
    select first 1 g.ID from TERM_GROUP g
    where g.ID_TERMINAL = :ID_TERMINAL and g.ID_WEIGHING_TYPE = :ID_WEIGHING_TYPE
      and g.ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE and g.IS_DELETED = 0
    into :NEW_ID;
  NEW_ID = coalesce(NEW_ID, 0);
  if (NEW_ID = 0) then
  begin
    if (IS_DELETED = 1) then
    begin
      STATUS = 2;
      exit;
    end
    NEW_ID = next value for GEN_TERM_GROUP;
    insert into TERM_GROUP (ID, ID_TERMINAL, ID_WEIGHING_TYPE, ID_ATTRIBUTE_TYPE, IS_LIST, IS_ACTIVE, MASK,
                            IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :ID_TERMINAL, :ID_WEIGHING_TYPE, :ID_ATTRIBUTE_TYPE, coalesce(:IS_LIST, 1),
            coalesce(:IS_ACTIVE, 0), coalesce(:MASK, 0), 0, current_timestamp, :ID_USER);
    STATUS = 1;
  end
  else
  begin
    update TERM_GROUP set IS_LIST = coalesce(:IS_LIST, 1), IS_ACTIVE = coalesce(:IS_ACTIVE, 0),
      MASK = coalesce(:MASK, 0), IS_DELETED = coalesce(:IS_DELETED, 0),
      EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
    where ID = :NEW_ID;
    STATUS = iif(ID = NEW_ID, 2, 1);
  end
end^

/* A value of a list: STATUS 1 (NEW_ID) or 2; 0 when the list does not exist or its
   attribute type holds neither dictionary items nor elements. */
create procedure TERM_ITEMS_INSERT_UPDATE (
  ID D_ID, ITEM_NAME varchar(14), IS_ACTIVE D_FLAG, NUMBER integer, ID_TERMINAL_GROUP D_ID, ID_ITEM D_ID,
  ID_USER D_ID, IS_DELETED D_FLAG)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable DATA_TYPE D_ID;
declare variable ID_DICT_ITEM D_ID;
declare variable ID_ELEMENT D_ID;
begin
  NEW_ID = ID;
  select a.ID_DICT_DATA_TYPE from TERM_GROUP g join ATTRIBUTE_TYPE a on a.ID = g.ID_ATTRIBUTE_TYPE
    where g.ID = :ID_TERMINAL_GROUP
    into :DATA_TYPE;
  if (DATA_TYPE = 16) then
    ID_DICT_ITEM = ID_ITEM;
  else if (DATA_TYPE = 21) then
    ID_ELEMENT = ID_ITEM;
  else
  begin
    STATUS = 0;
    exit;
  end
  if (coalesce(ID, 0) = 0) then
    select first 1 ti.ID from TERM_ITEM ti
    where ti.ID_TERMINAL_GROUP = :ID_TERMINAL_GROUP and ti.IS_DELETED = 0
      and coalesce(ti.ID_DICT_ITEM, 0) = coalesce(:ID_DICT_ITEM, 0) and coalesce(ti.ID_ELEMENT, 0) = coalesce(:ID_ELEMENT, 0)
    into :NEW_ID;
  NEW_ID = coalesce(NEW_ID, 0);
  if (NEW_ID = 0) then
  begin
    if (IS_DELETED = 1) then
    begin
      STATUS = 2;
      exit;
    end
    NEW_ID = next value for GEN_TERM_ITEM;
    insert into TERM_ITEM (ID, ID_TERMINAL_GROUP, ID_DICT_ITEM, ID_ELEMENT, ITEM_NAME, IS_ACTIVE, NUMBER,
                           IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :ID_TERMINAL_GROUP, :ID_DICT_ITEM, :ID_ELEMENT, :ITEM_NAME, coalesce(:IS_ACTIVE, 0),
            coalesce(:NUMBER, 100), 0, current_timestamp, :ID_USER);
    STATUS = 1;
  end
  else
  begin
    update TERM_ITEM set ITEM_NAME = :ITEM_NAME, IS_ACTIVE = coalesce(:IS_ACTIVE, 0),
      NUMBER = coalesce(:NUMBER, 100), IS_DELETED = coalesce(:IS_DELETED, 0),
      EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
    where ID = :NEW_ID;
    STATUS = iif(ID = NEW_ID, 2, 1);
  end
end^

set term ; ^

commit;
